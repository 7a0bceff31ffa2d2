#include "recognition/json_text.h"

#include "recognition/utf8_text.h"

namespace molan {
namespace {

// The value of the four hexadecimal digits at `at`, or -1.
long hexQuad(BytesView text, size_t at) {
  if (at + 4 > text.size()) return -1;
  long value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const int digit = hexDigitValue(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool isHighSurrogate(long u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(long u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One character as GBK text; "?" where GBK has none. GBK holds nothing past
// U+FFFF: such a character is one "?" here, whatever the platform's converter
// would make of its two UTF-16 halves.
Bytes gbkOf(unsigned long codePoint) {
  if (codePoint == 0 || codePoint > 0xFFFF) return "?";
  if (codePoint < 0x80) return Bytes(1, static_cast<char>(codePoint));
  Bytes utf8;
  if (codePoint < 0x800) {
    utf8 += static_cast<char>(0xC0 | (codePoint >> 6));
  } else {
    utf8 += static_cast<char>(0xE0 | (codePoint >> 12));
    utf8 += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  }
  utf8 += static_cast<char>(0x80 | (codePoint & 0x3F));
  const Bytes gbk = decodeUtf8Text(utf8);
  return gbk.empty() ? Bytes("?") : gbk;
}

// Decodes the \u escape at `at` (the backslash); returns the bytes it covers,
// or 0 when it is not one (then it is kept as it stands).
size_t decodeUnicodeEscape(BytesView text, size_t at, Bytes& out) {
  const long first = hexQuad(text, at + 2);
  if (first < 0) return 0;
  if (isHighSurrogate(first) && text.substr(at + 6, 2) == "\\u") {
    const long second = hexQuad(text, at + 8);
    if (isLowSurrogate(second)) {
      out += gbkOf(0x10000 + ((static_cast<unsigned long>(first) - 0xD800) << 10) +
                   (static_cast<unsigned long>(second) - 0xDC00));
      return 12;
    }
  }
  out += (isHighSurrogate(first) || isLowSurrogate(first)) ? Bytes("?") : gbkOf(static_cast<unsigned long>(first));
  return 6;
}

char simpleEscape(char c) {
  switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
  }
}

}  // namespace

Bytes decodeJsonEscapes(BytesView text) {
  Bytes out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x81 && i + 1 < text.size()) {  // a GBK character of two bytes
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == '\\' && i + 1 < text.size()) {
      if (const char plain = simpleEscape(text[i + 1])) {
        out += plain;
        i += 2;
        continue;
      }
      if (text[i + 1] == 'u') {
        if (const size_t used = decodeUnicodeEscape(text, i, out)) {
          i += used;
          continue;
        }
      }
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

}  // namespace molan

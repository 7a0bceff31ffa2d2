// decodeUtf8Text for the native build: the UTF-8 is decoded here (so that
// malformed input is replaced the same way whatever the iconv version does
// with it); characters beyond ASCII are encoded in GBK with iconv.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <vector>

#include "recognition/utf8_text.h"

namespace molan {
namespace {

constexpr char32_t kReplacement = 0xFFFD;  // GBK has no place for it: comes out as "?"

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes the character at `i` and advances `i`. A malformed sequence is
// replaced by one kReplacement for its longest valid-looking start.
char32_t nextCodePoint(BytesView s, size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i++]);
  if (lead < 0x80) return lead;
  int more = 0;
  char32_t cp = 0;
  char32_t min = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    more = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    more = 2, cp = lead & 0x0F, min = 0x800;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    more = 3, cp = lead & 0x07, min = 0x10000;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return kReplacement;
  }
  for (int k = 0; k < more; ++k) {
    if (i >= s.size()) return kReplacement;
    const auto c = static_cast<unsigned char>(s[i]);
    if (!isContinuation(c) || (k == 0 && (c < lo || c > hi))) return kReplacement;
    cp = (cp << 6) | (c & 0x3F);
    ++i;
  }
  return cp >= min ? cp : kReplacement;
}

class Converter {
 public:
  Converter() : cd_(iconv_open("GBK", "UTF-32LE")) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Appends little-endian UTF-32 encoded in GBK to `out`; unmappable
  // characters become "?".
  bool encode(std::vector<char>& utf32, Bytes& out) {
    char* in = utf32.data();
    size_t inLeft = utf32.size();
    const size_t start = out.size();
    out.resize(start + utf32.size() / 2 + 16);  // at most two GBK bytes per character
    char* dst = out.data() + start;
    size_t outLeft = out.size() - start;
    while (inLeft > 0) {
      if (iconv(cd_, &in, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1)) break;
      if (errno != EILSEQ || outLeft == 0) return false;
      *dst++ = '?';
      --outLeft;
      in += 4;
      inLeft -= 4;
    }
    out.resize(out.size() - outLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

// ASCII and replaced sequences are written directly; only runs of other
// characters go through iconv. Each unmappable character costs iconv a
// restart of several microseconds, and garbage words are mostly replaced
// sequences, so sending those through it made scanning a 40 KB garbage
// reply take over 0.1 s.
Bytes decodeUtf8Text(BytesView utf8) {
  if (utf8.empty()) return {};
  Converter converter;
  if (!converter.ok()) return {};
  Bytes out;
  out.reserve(utf8.size());
  std::vector<char> run;  // UTF-32LE of the characters not yet encoded, in order
  const auto flushRun = [&] {
    const bool ok = run.empty() || converter.encode(run, out);
    run.clear();
    return ok;
  };
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = nextCodePoint(utf8, i);
    if (cp < 0x80 || cp == kReplacement) {
      if (!flushRun()) return {};
      out.push_back(cp < 0x80 ? static_cast<char>(cp) : '?');
    } else {
      for (int k = 0; k < 4; ++k) run.push_back(static_cast<char>((cp >> (8 * k)) & 0xFF));
    }
  }
  if (!flushRun()) return {};
  return out;
}

}  // namespace molan

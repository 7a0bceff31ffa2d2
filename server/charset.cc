#include "server/charset.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace molan::server {
namespace {

std::optional<std::string> convert(const char* to, const char* from, std::string_view in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  size_t done = 0;
  bool ok = true;
  while (srcLeft > 0) {
    char* dst = out.data() + done;
    size_t dstLeft = out.size() - done;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    done = out.size() - dstLeft;
    if (rc != static_cast<size_t>(-1)) break;
    if (errno != E2BIG) {
      ok = false;
      break;
    }
    out.resize(out.size() * 2);
  }
  iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(done);
  return out;
}

}  // namespace

std::optional<std::string> gbkToUtf8(BytesView gbk) { return convert("UTF-8", "GBK", gbk); }

std::optional<Bytes> utf8ToGbk(std::string_view utf8) { return convert("GBK", "UTF-8", utf8); }

namespace {

std::string escapeControls(std::string_view text, bool message) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    char buf[8];
    if (message && (b == '\r' || b == '\n' || b == '\t' || b == '\\')) {
      out += '\\';
      out += b == '\r' ? 'r' : b == '\n' ? 'n' : b == '\t' ? 't' : '\\';
    } else if (b < 0x20 || b == 0x7F) {
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned char>(text[++i]));
      out += buf;
    } else {
      out += static_cast<char>(b);
    }
  }
  return out;
}

std::string printableAs(BytesView gbk, bool message) {
  if (auto utf8 = gbkToUtf8(gbk)) return escapeControls(*utf8, message);
  std::string out;
  for (const char c : gbk) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && !(message && c == '\\')) {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", b);
      out += buf;
    }
  }
  return out;
}

}  // namespace

std::string printable(BytesView gbk) { return printableAs(gbk, false); }

std::string printableMessage(BytesView gbk) { return printableAs(gbk, true); }

}  // namespace molan::server

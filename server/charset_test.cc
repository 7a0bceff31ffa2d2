#include "server/charset.h"

#include <gtest/gtest.h>

namespace molan::server {
namespace {

TEST(Charset, GbkAndUtf8BothWays) {
  EXPECT_EQ(gbkToUtf8("墨澜"), std::string("\xE5\xA2\xA8\xE6\xBE\x9C"));
  EXPECT_EQ(utf8ToGbk("\xE5\xA2\xA8\xE6\xBE\x9C"), Bytes("墨澜"));
  EXPECT_FALSE(utf8ToGbk("\xFF"));
}

TEST(Charset, PrintableNeverPassesControlCharacters) {
  struct Case {
    Bytes gbk;
    bool keepLineBreaks;
    std::string shown;
  } cases[] = {
      {"ok", false, "ok"},
      {Bytes("a\x1B[2Jb\x07\x7F", 8), false, "a\\x1B[2Jb\\x07\\x7F"},
      {"line1\r\nline2\n\tend", false, "line1\\x0D\\x0Aline2\\x0A\\x09end"},
      {"line1\r\nline2\n\tend\rx", true, "line1\nline2\n\tend\\x0Dx"},
      {Bytes("x\0y", 3), true, "x\\x00y"},
      {Bytes("\xFF\x1B", 2), true, "\\xFF\\x1B"},  // not GBK: every byte outside ASCII text escaped
  };
  for (const auto& c : cases) EXPECT_EQ(printable(c.gbk, c.keepLineBreaks), c.shown) << c.shown;
}

}  // namespace
}  // namespace molan::server

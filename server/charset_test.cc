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
    std::string shown, asMessage;
  } cases[] = {
      {"ok", "ok", "ok"},
      {Bytes("a\x1B[2Jb\x07\x7F", 8), "a\\x1B[2Jb\\x07\\x7F", "a\\x1B[2Jb\\x07\\x7F"},
      {"line1\r\nline2\n\tend\\", "line1\\x0D\\x0Aline2\\x0A\\x09end\\", "line1\\r\\nline2\\n\\tend\\\\"},
      {Bytes("x\0y", 3), "x\\x00y", "x\\x00y"},
      {Bytes("\xFF\x1B\\", 3), "\\xFF\\x1B\\", "\\xFF\\x1B\\x5C"},  // not GBK: bytes escaped
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printable(c.gbk), c.shown) << c.shown;
    EXPECT_EQ(printableMessage(c.gbk), c.asMessage) << c.asMessage;
  }
}

}  // namespace
}  // namespace molan::server

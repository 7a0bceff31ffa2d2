// The escape table, natively and under Wine: the characters of \uXXXX escapes
// go through each platform's own converter to GBK.
#include "recognition/json_text.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

struct EscapeCase {
  const char* what;
  Bytes written;  // GBK, as cut out of the reply
  Bytes shown;
};

const EscapeCase kCases[] = {
    {"plain text", "abc 墨澜", "abc 墨澜"},
    {"quote", R"(say \"fix\")", R"(say "fix")"},
    {"backslash", R"(C:\\path\\)", R"(C:\path\)"},
    {"solidus", R"(a\/b)", "a/b"},
    {"line breaks and tab", R"(a\nb\rc\td)", "a\nb\rc\td"},
    {"backspace and form feed", R"(\b\f)", "\b\f"},
    {"\\u of ASCII, either case", R"(\u0041\u004a\u005f\u007D)", "AJ_}"},
    {"\\u of a Chinese character", R"(\u58a8\u6F9C)", "墨澜"},
    {"surrogate pair GBK has no character for", R"(x\ud83d\ude00y)", "x?y"},
    {"surrogate pair of a character GB18030 alone has", R"(\ud840\udc00)", "?"},
    {"lone high surrogate", R"(\ud83dz)", "?z"},
    {"high surrogate before a non-surrogate escape", R"(\ud83d\u0041)", "?A"},
    {"lone low surrogate", R"(\ude00)", "?"},
    {"U+0000", R"(a\u0000b)", "a?b"},
    {"character outside GBK", R"(\u0e01)", "?"},  // Thai ko kai
    {"unknown escape kept", R"(\x41\q)", R"(\x41\q)"},
    {"short \\u kept", R"(\u12)", R"(\u12)"},
    {"\\u with a non-hex digit kept", R"(\u12g4)", R"(\u12g4)"},
    {"backslash at the end kept", "ab\\", "ab\\"},
    {"escaped backslash before n", R"(\\n)", R"(\n)"},
    // 0x5C is the trail byte of some GBK characters (here 乗 = 81 5C): no escape.
    {"GBK trail byte 0x5C", Bytes("\x81\x5cn", 3), Bytes("\x81\x5cn", 3)},
    {"empty", "", ""},
};

TEST(JsonText, DecodesEveryEscape) {
  for (const EscapeCase& c : kCases) {
    EXPECT_EQ(decodeJsonEscapes(c.written), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace molan

#include "server/paragraphs.h"

#include <gtest/gtest.h>

#include <numeric>

#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;
using Paragraphs = std::vector<std::vector<int>>;

TEST(EndsSentence, FinalPunctuationBeforeClosingQuotesAndBrackets) {
  const struct {
    std::string text;
    bool ends;
  } cases[] = {
      {utf8(u8"把图片里的文字变成可以复制的文本。"), true},
      {"Molan OCR reads Chinese and English text.", true},
      {utf8(u8"他说：“好的！”"), true},
      {utf8(u8"（见第三页。）"), true},
      {"Is it done?\" ", true},
      {utf8(u8"步骤如下："), true},
      {utf8(u8"余额；"), true},
      {utf8(u8"把图片里的文字变成，"), false},
      {"and keeps the lines of a", false},
      {utf8(u8"（每日免费5次）"), false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(endsSentence(c.text), c.ends) << c.text;
}

// Line boxes as a screenshot gives them: 20 px characters on a 30 px pitch
// unless a case says otherwise.
TEST(BlockParagraphs, JoinsOnlyLinesThatReallyWrap) {
  const struct {
    const char* what;
    std::vector<OcrLine> lines;
    Paragraphs expected;
  } cases[] = {
      {"two sentences, far apart, each ending its line",
       {{utf8(u8"墨澜文字识别，把图片里的文字变成可以复制的文本。"), 100, 60, 620, 26},
        {"Molan OCR reads Chinese and English text.", 210, 60, 520, 24}},
       {{0}, {1}}},
      {"the same two lines close together",
       {{utf8(u8"墨澜文字识别，把图片里的文字变成可以复制的文本。"), 100, 60, 620, 26},
        {"Molan OCR reads Chinese and English text.", 134, 60, 520, 24}},
       {{0}, {1}}},
      {"a paragraph wrapped over three lines",
       {{"The engine reads each region of the page as one", 10, 20, 700, 20},
        {"block and keeps the lines of a paragraph", 40, 20, 690, 20},
        {"together until it ends.", 70, 20, 300, 20}},
       {{0, 1, 2}}},
      {"a wrapped Chinese paragraph, then the next one",
       {{utf8(u8"墨澜把截图里的文字读出来，一行接一行地放进结果"), 10, 20, 700, 20},
        {utf8(u8"框里，可以直接复制。"), 40, 20, 200, 20},
        {utf8(u8"第二段从这里开始，它很短"), 70, 20, 260, 20}},
       {{0, 1}, {2}}},
      {"a list of short items",
       {{utf8(u8"1. 打开图片"), 10, 20, 160, 20},
        {utf8(u8"2. 选择识别方式"), 40, 20, 220, 20},
        {utf8(u8"3. 复制结果"), 70, 20, 160, 20},
        {"- one item that is as long as the widest line", 100, 20, 700, 20}},
       {{0}, {1}, {2}, {3}}},
      {"a title over a paragraph",
       {{utf8(u8"使用说明"), 10, 20, 120, 28},
        {"Pictures are read line by line and the lines of a", 50, 20, 700, 20},
        {"paragraph are given back as one", 80, 20, 400, 20}},
       {{0}, {1, 2}}},
      {"a centred title as wide as the text is still a title",
       {{"A TITLE IN CAPITALS OVER THE TEXT", 10, 120, 500, 34},
        {"Pictures are read line by line and the lines of a", 60, 20, 700, 20},
        {"paragraph are given back as one", 90, 20, 400, 20}},
       {{0}, {1, 2}}},
      {"an indented first line starts a paragraph",
       {{"The first paragraph runs over two lines and", 10, 20, 700, 20},
        {"its second line reaches the right edge too", 40, 20, 696, 20},
        {"The second paragraph starts indented and it", 70, 60, 660, 20},
        {"wraps back to the left edge of the block", 100, 20, 500, 20}},
       {{0, 1}, {2, 3}}},
      {"lines of code",
       {{"for (int i = 0; i < n; ++i) {", 10, 20, 700, 20},
        {"total += values[i] * weights[i] + offset;", 40, 60, 660, 20},
        {"}", 70, 20, 20, 20}},
       {{0}, {1}, {2}}},
      {"a gap of a whole line between full lines",
       {{"The engine reads each region of the page as one", 10, 20, 700, 20},
        {"block and keeps the lines of a paragraph", 50, 20, 690, 20}},
       {{0}, {1}}},
      {"a small caption under full-size text",
       {{"The engine reads each region of the page as one", 10, 20, 700, 20},
        {"caption in small print under the text above", 36, 20, 600, 12}},
       {{0}, {1}}},
  };
  for (const auto& c : cases) {
    std::vector<int> block(c.lines.size());
    std::iota(block.begin(), block.end(), 0);
    EXPECT_EQ(blockParagraphs(c.lines, block), c.expected) << c.what;
  }
}

TEST(BlockParagraphs, AnEnginesOwnStartsSplitFurtherButNeverJoin) {
  const std::vector<OcrLine> lines = {
      {"The engine reads each region of the page as one", 10, 20, 700, 20},
      {"block and keeps the lines of a paragraph", 40, 20, 690, 20},
      {"together until it ends.", 70, 20, 300, 20},
      {"A list item", 100, 20, 150, 20},
      {"Another list item", 130, 20, 200, 20},
  };
  // A block of its own lines only: without line 0, line 1 is the widest.
  EXPECT_EQ(blockParagraphs(lines, {0, 1, 2, 3, 4}, {0, 1}), (Paragraphs{{0}, {1, 2}, {3}, {4}}));
  EXPECT_EQ(blockParagraphs(lines, {0, 1, 2, 3, 4}, {0}), (Paragraphs{{0, 1, 2}, {3}, {4}}));
  EXPECT_EQ(blockParagraphs(lines, {1, 2}), (Paragraphs{{1, 2}}));
  EXPECT_TRUE(blockParagraphs(lines, {}).empty());
}

}  // namespace
}  // namespace molan::server

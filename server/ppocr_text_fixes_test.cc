// The fixes of a decoded line on synthetic lines: glyphs at known steps over
// a blob whose ink blocks sit where the glyphs are, so the gaps are known.
#include "server/ppocr_text_fixes.h"

#include <gtest/gtest.h>

#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

const std::vector<std::string> kDictionary = {"a", "b", "c", "1", "2", ",", utf8(u8"，"), utf8(u8"中"), utf8(u8"文"),
                                              utf8(u8"丶"), utf8(u8"、"), utf8(u8"￥"), ".", " "};

int classOf(const std::string& entry) {
  return static_cast<int>(std::find(kDictionary.begin(), kDictionary.end(), entry) - kDictionary.begin()) + 1;
}

constexpr int kStepPixels = 8, kSteps = 60;

struct Placed {
  std::string entry;
  int step;             // where the recogniser put it; its ink is 10 px wide around that step
  float partner = 0.0f;  // relative likelihood of its width partner
  float yen = 0.0f;
};

// The decoded line and its blob: white, with a black block per glyph.
std::pair<CtcText, cv::Mat> line(const std::vector<Placed>& glyphs) {
  cv::Mat blob(std::vector<int>{1, 3, 48, kSteps * kStepPixels}, CV_32F, cv::Scalar(1.0f));
  CtcText text;
  for (const Placed& g : glyphs) {
    const int centre = g.step * kStepPixels + kStepPixels / 2;
    for (int c = 0; c < 3; ++c) {
      for (int y = 8; y < 40; ++y) {
        for (int x = centre - 5; x < centre + 5; ++x) blob.ptr<float>(0, c, y)[x] = -1.0f;
      }
    }
    text.glyphs.push_back({classOf(g.entry), g.step, g.step, g.partner, g.yen});
  }
  return {text, blob};
}

std::string fixed(const std::vector<Placed>& glyphs) {
  const auto [text, blob] = line(glyphs);
  return fixedLineText(text, kDictionary, blob, kSteps);
}

TEST(PpOcrTextFixes, PutsBackBlanksAtWordGapsBetweenLatinGlyphs) {
  // Letters 2 steps apart (6 px of paper between their ink), a word gap of 5 steps (30 px).
  EXPECT_EQ(fixed({{"a", 2}, {"b", 4}, {"c", 6}, {"a", 11}, {"b", 13}, {"c", 15}}), "abc abc");
  // Evenly spaced: no gap stands out.
  EXPECT_EQ(fixed({{"a", 2}, {"b", 4}, {"c", 6}, {"a", 8}, {"b", 10}}), "abcab");
  // Never between digits, nor before a comma or full stop.
  EXPECT_EQ(fixed({{"1", 2}, {"2", 4}, {"1", 10}, {"2", 12}, {"a", 14}, {"b", 16}, {"c", 18}}), "1212abc");
  EXPECT_EQ(fixed({{"a", 2}, {"b", 4}, {"c", 6}, {".", 12}, {"a", 14}, {"b", 16}}), "abc.ab");
  // Not next to Chinese, where the service writes no blanks.
  EXPECT_EQ(fixed({{"a", 2}, {"b", 4}, {utf8(u8"中"), 12}, {"a", 20}, {"b", 22}}), utf8(u8"ab中ab"));
}

TEST(PpOcrTextFixes, PunctuationWidthFollowsItsTextWhenTheRecogniserWasUnsure) {
  const std::string zhong = utf8(u8"中"), wen = utf8(u8"文"), wideComma = utf8(u8"，");
  // Unsure between , and ，: Chinese on either side takes the full-width form, Latin the half-width one.
  EXPECT_EQ(fixed({{zhong, 2}, {",", 4, 0.5f}, {wen, 6}}), utf8(u8"中，文"));
  EXPECT_EQ(fixed({{"a", 2}, {"b", 4}, {wideComma, 6, 0.5f}, {"a", 8}, {"b", 10}}), "ab,ab");
  // Sure of what it read: left as printed.
  EXPECT_EQ(fixed({{zhong, 2}, {",", 4, 0.01f}, {wen, 6}}), utf8(u8"中,文"));
  EXPECT_EQ(fixed({{"a", 2}, {wideComma, 4, 0.01f}, {"b", 6}}), utf8(u8"a，b"));
  // 丶 among Chinese is the list comma.
  EXPECT_EQ(fixed({{zhong, 2}, {utf8(u8"丶"), 4}, {wen, 6}}), utf8(u8"中、文"));
}

TEST(PpOcrTextFixes, YenBeforeAnAmountWhenTheRecogniserFoundItNearlyAsLikely) {
  const std::string zhong = utf8(u8"中");
  EXPECT_EQ(fixed({{zhong, 2}, {zhong, 4, 0.0f, 0.4f}, {"1", 6}, {"2", 8}}), utf8(u8"中￥12"));
  // Unlikely, or not before digits: kept.
  EXPECT_EQ(fixed({{zhong, 2}, {zhong, 4, 0.0f, 0.01f}, {"1", 6}}), utf8(u8"中中1"));
  EXPECT_EQ(fixed({{zhong, 2}, {zhong, 4, 0.0f, 0.4f}, {"a", 6}}), utf8(u8"中中a"));
}

TEST(PpOcrTextFixes, PartnersPairTheWidthForms) {
  const std::vector<int> partners = punctuationPartners(kDictionary);
  EXPECT_EQ(partners[static_cast<size_t>(classOf(","))], classOf(utf8(u8"，")));
  EXPECT_EQ(partners[static_cast<size_t>(classOf(utf8(u8"，")))], classOf(","));
  EXPECT_EQ(partners[static_cast<size_t>(classOf("a"))], -1);
  EXPECT_EQ(yenClass(kDictionary), classOf(utf8(u8"￥")));
}

}  // namespace
}  // namespace molan::server

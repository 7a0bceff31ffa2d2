// 数字识别's engine on rendered lines of numbers, alone and beside Chinese
// labels: only the characters of numbers come back, lines without a digit
// not at all.
#include "server/digit_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "server/picture_decode.h"
#include "server/testing/pictures.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

class DigitEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quietPictureLibrary();
    engine_ = new DigitEngine();
    std::string error;
    ASSERT_TRUE(engine_->init("", "chi_sim+eng", &error)) << error;
  }
  static void TearDownTestSuite() { delete engine_; }
  static DigitEngine* engine_;
};
DigitEngine* DigitEngineTest::engine_ = nullptr;

bool onlyNumberCharacters(const std::string& text) {
  const std::string allowed = kNumberCharacters;
  for (size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      if (allowed.find(text[i]) == std::string::npos) return false;
    } else if (text.compare(i, 2, "\xC2\xA5") == 0) {
      ++i;
    } else if (text.compare(i, 3, "\xEF\xBF\xA5") == 0) {
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

TEST_F(DigitEngineTest, ReadsNumbersAndLeavesEverythingElseOut) {
  struct Case {
    std::string drawn;
    std::string read;
  };
  const std::vector<Case> cases = {
      {"2024-05-17 13:45", "2024-05-17 13:45"},
      {"+12.5% / 3,400", "+12.5% / 3,400"},
      {utf8(u8"合计 ¥128.50 元"), utf8(u8"¥128.50")},
      {utf8(u8"电话 010-8888 6666"), "010-8888 6666"},
      {"1/2 + 3/4 = 1.25", "1/2 + 3/4 1.25"},
  };
  std::vector<testing::TextRow> rows;
  for (size_t i = 0; i < cases.size(); ++i) rows.push_back({cases[i].drawn, 20, static_cast<int>(40 + 50 * i)});
  rows.push_back({utf8(u8"没有数字的一行"), 20, static_cast<int>(40 + 50 * cases.size())});
  const Bytes picture = testing::renderPicture(600, 60 + 50 * static_cast<int>(rows.size()), 20, rows);
  const auto result = engine_->recognize(picture, OcrMode::kStandard, 40000000, nullptr);
  ASSERT_TRUE(result);
  std::string read;
  for (const OcrLine& line : result->lines) read += line.text + "\n";
  ASSERT_EQ(result->lines.size(), cases.size()) << read;
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].drawn);
    EXPECT_TRUE(onlyNumberCharacters(result->lines[i].text)) << result->lines[i].text;
    EXPECT_EQ(result->lines[i].text, cases[i].read);
    // The box is on the drawn line (baseline at 40 + 50 i).
    EXPECT_NEAR(result->lines[i].top + result->lines[i].height, 40 + 50 * static_cast<int>(i), 8);
  }
  EXPECT_EQ(result->paragraphs.size(), cases.size());
}

TEST_F(DigitEngineTest, ARefusedPictureFailsWithItsReason) {
  OcrFailure failure;
  EXPECT_FALSE(engine_->recognize("GIF", OcrMode::kStandard, 40000000, &failure));
  EXPECT_FALSE(failure.reason.empty());
}

}  // namespace
}  // namespace molan::server

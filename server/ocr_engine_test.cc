// The engine on pictures rendered here: known Chinese and English text at
// known places, in the formats the client may send.
#include "server/ocr_engine.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include "server/testing/pictures.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

class OcrEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quietPictureLibrary();
    engine_ = new OcrEngine();
    std::string error;
    ASSERT_TRUE(engine_->init("", "chi_sim+eng", &error)) << error;
  }
  static void TearDownTestSuite() { delete engine_; }
  static OcrEngine* engine_;
};
OcrEngine* OcrEngineTest::engine_ = nullptr;

// `png` with every grey level turned over: light text on a dark background.
Bytes inverted(const Bytes& png) {
  Pix* pix = pixReadMem(reinterpret_cast<const l_uint8*>(png.data()), png.size());
  if (!pix) return {};
  pixInvert(pix, pix);
  l_uint8* data = nullptr;
  size_t size = 0;
  const bool written = pixWriteMem(&data, &size, pix, IFF_PNG) == 0;
  pixDestroy(&pix);
  Bytes out = written ? Bytes(reinterpret_cast<const char*>(data), size) : Bytes();
  lept_free(data);
  return out;
}

TEST_F(OcrEngineTest, DarkModeAndSmallTextAreReadLikeLargeDarkOnLight) {
  // 标准 reads light-on-dark as it reads dark-on-light (Tesseract alone read
  // dark-mode screenshots at 0.42), and small text doubled.
  const std::vector<testing::TextRow> rows = {{utf8(u8"你好世界，墨澜识别"), 30, 50},
                                               {utf8(u8"Hello World 2024"), 30, 110}};
  const Bytes dark = inverted(testing::renderPicture(520, 150, 28, rows));
  ASSERT_FALSE(dark.empty());
  const std::vector<testing::TextRow> small = {{utf8(u8"请在截止日期前提交申请表"), 10, 20},
                                                {utf8(u8"Please save your work first"), 10, 40}};
  const std::pair<Bytes, std::vector<testing::TextRow>> cases[] = {
      {dark, rows}, {testing::renderPicture(300, 56, 11, small), small}};
  for (const auto& [picture, want] : cases) {
    const auto result = engine_->recognize(picture, OcrMode::kStandard, 40000000, nullptr);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->lines.size(), 2u) << want[0].utf8;
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(result->lines[i].text, want[i].utf8) << i;
  }
}

TEST_F(OcrEngineTest, ChineseAndEnglishLinesWithBoxesInEveryFormat) {
  // Baselines at y = 70 and 150 with 32-point glyphs: each line's box must
  // hold its baseline and lie within the text's horizontal extent.
  const std::vector<testing::TextRow> rows = {{utf8(u8"你好世界，墨澜识别"), 40, 70},
                                               {utf8(u8"Hello World 2024"), 40, 150}};
  for (const char* format : {"png", "bmp", "jpg", "gif", "tif"}) {
    const Bytes picture = testing::renderPicture(640, 200, 32, rows, format);
    ASSERT_FALSE(picture.empty()) << format;
    for (const OcrMode mode : {OcrMode::kStandard, OcrMode::kAccurate}) {
      const auto result = engine_->recognize(picture, mode, 40000000, nullptr);
      ASSERT_TRUE(result) << format;
      ASSERT_EQ(result->lines.size(), 2u) << format;
      EXPECT_EQ(result->lines[0].text, utf8(u8"你好世界，墨澜识别")) << format;
      EXPECT_EQ(result->lines[1].text, utf8(u8"Hello World 2024")) << format;
      for (size_t i = 0; i < 2; ++i) {
        const OcrLine& l = result->lines[i];
        const int baseline = rows[i].y;
        EXPECT_LE(l.top, baseline) << format << i;
        EXPECT_GE(l.top + l.height, baseline - 5) << format << i;
        EXPECT_GE(l.top, baseline - 45) << format << i;
        EXPECT_NEAR(l.left, 40, 8) << format << i;
        EXPECT_GT(l.width, 200) << format << i;
        EXPECT_LE(l.left + l.width, 640) << format << i;
      }
      ASSERT_FALSE(result->paragraphs.empty());
    }
  }
}

TEST_F(OcrEngineTest, BlankPictureGivesNoLines) {
  const Bytes picture = testing::renderPicture(300, 100, 20, {});
  const auto result = engine_->recognize(picture, OcrMode::kStandard, 40000000, nullptr);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->lines.empty());
  EXPECT_TRUE(result->paragraphs.empty());
}

TEST_F(OcrEngineTest, RefusesWhatItCannotDecode) {
  const Bytes png = testing::renderPicture(300, 100, 20, {{"x", 10, 50}});
  struct Case {
    Bytes bytes;
    long long maxPixels;
    Bytes reason;
  } cases[] = {
      {"not a picture", 40000000, "：无法识别的图片格式"},
      {png.substr(0, 60), 40000000, "：图片无法解码"},
      {png, 300 * 100 - 1, "：图片尺寸超出限制"},
  };
  for (const auto& c : cases) {
    OcrFailure failure;
    EXPECT_FALSE(engine_->recognize(c.bytes, OcrMode::kStandard, c.maxPixels, &failure));
    EXPECT_EQ(failure.reason, c.reason);
  }
}

TEST_F(OcrEngineTest, ScreenshotLinesStayWholeAndColumnsStayApart) {
  // Five close mixed lines: the automatic page layout cut these into pieces
  // and read them as columns; each must come back as one line, in order.
  const std::vector<testing::TextRow> lines = {
      {utf8(u8"已选择 3 张图片：IMG_0012.JPG、scan.png"), 12, 30},
      {utf8(u8"错误代码 0x80070005：拒绝访问"), 12, 64},
      {utf8(u8"第 12 页，共 48 页 | 字数统计：15,326"), 12, 98},
      {utf8(u8"温度 23.5°C，湿度 64%，指数 AQI 42"), 12, 132},
      {utf8(u8"用户名 molan_user01 登录于 192.168.1.20"), 12, 166},
  };
  const char* marks[] = {"IMG_0012", "0x80070005", "15,326", "AQI", "molan_user01"};
  const auto screen = engine_->recognize(testing::renderPicture(760, 190, 24, lines), OcrMode::kStandard, 40000000, nullptr);
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->lines.size(), lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_NE(screen->lines[i].text.find(marks[i]), std::string::npos) << screen->lines[i].text;
    EXPECT_NEAR(screen->lines[i].left, 12, 6) << i;
    EXPECT_GT(screen->lines[i].width, 300) << i;
  }

  // Two columns side by side: the left one is read first, then the right.
  std::vector<testing::TextRow> page;
  for (int i = 0; i < 4; ++i) {
    page.push_back({"Left column line " + std::to_string(i + 1), 20, 40 + i * 36});
    page.push_back({"Right column line " + std::to_string(i + 1), 420, 40 + i * 36});
  }
  const auto columns = engine_->recognize(testing::renderPicture(760, 180, 20, page), OcrMode::kStandard, 40000000, nullptr);
  ASSERT_TRUE(columns);
  ASSERT_EQ(columns->lines.size(), 8u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(columns->lines[static_cast<size_t>(i)].text, "Left column line " + std::to_string(i + 1));
    EXPECT_EQ(columns->lines[static_cast<size_t>(i + 4)].text, "Right column line " + std::to_string(i + 1));
    // Boxes in the picture's coordinates, though each column is read on its own.
    EXPECT_NEAR(columns->lines[static_cast<size_t>(i + 4)].left, 420, 8);
    EXPECT_NEAR(columns->lines[static_cast<size_t>(i + 4)].top, 40 + i * 36 - 18, 8);
  }
  EXPECT_GE(columns->paragraphs.size(), 2u);
}

}  // namespace
}  // namespace molan::server

// The PP-OCR engine on pictures rendered here, with the prepared models
// (scripts/setup-ocr-models). One engine is loaded for the whole suite.
#include "server/ppocr_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <opencv2/core/utility.hpp>
#include <filesystem>
#include <fstream>

#include "server/picture_decode.h"
#include "server/testing/pictures.h"
#include "server/testing/server_process.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

std::string withoutBlanks(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return text;
}

class PpOcrEngineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quietPictureLibrary();
    engine_ = new PpOcrEngine();
    std::string error;
    ASSERT_TRUE(engine_->init(defaultOcrModelsDir(), &error)) << error;
  }
  static void TearDownTestSuite() { delete engine_; }
  static PpOcrEngine* engine_;
};
PpOcrEngine* PpOcrEngineTest::engine_ = nullptr;

const std::vector<testing::TextRow> kRows = {
    {utf8(u8"欢迎使用墨澜文字识别服务，请选择图片。"), 20, 40},
    {utf8(u8"The quick brown fox jumps over the lazy dog"), 20, 80},
    {utf8(u8"文件report_2024-06-30.pdf共12页"), 20, 120},
    {utf8(u8"余额：128眼泪（每日免费5次）"), 20, 160},
};

TEST_F(PpOcrEngineTest, ReadsChineseAndEnglishLinesWithTheirBoxes) {
  // Every character right (the recogniser may drop a blank between English
  // words, which is compared apart); each box holds its line's glyphs: from
  // above the x-height to the baseline, starting at the text's left edge.
  // Two picture sizes in a row: with OpenCV's layer fusion on, the detector
  // fell silent on the second size, which this would show as missing lines.
  for (const auto& [size, width, height] : {std::tuple{16, 720, 190}, std::tuple{24, 900, 260}}) {
    const std::string what = std::to_string(size) + " px";
    const Bytes picture = testing::renderPicture(width, height, size, kRows);
    ASSERT_FALSE(picture.empty());
    const auto result = engine_->recognize(picture, OcrMode::kAccurate, 40000000, nullptr);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->lines.size(), kRows.size()) << what;
    for (size_t i = 0; i < kRows.size(); ++i) {
      const OcrLine& l = result->lines[i];
      const int baseline = kRows[i].y;
      EXPECT_EQ(withoutBlanks(l.text), withoutBlanks(kRows[i].utf8)) << what;
      EXPECT_LE(l.top, baseline - size / 2) << what << " line " << i;
      EXPECT_GE(l.top, baseline - size - 8) << what << " line " << i;
      EXPECT_GE(l.top + l.height, baseline) << what << " line " << i;
      EXPECT_LE(l.top + l.height, baseline + size / 2 + 6) << what << " line " << i;
      EXPECT_NEAR(l.left, kRows[i].x, 6) << what << " line " << i;
      EXPECT_GT(l.width, static_cast<int>(withoutBlanks(kRows[i].utf8).size()) * size / 6) << what << " line " << i;
    }
    // The English line keeps most of its eight word gaps.
    EXPECT_GE(std::count(result->lines[1].text.begin(), result->lines[1].text.end(), ' '), 6) << what;
    // Four lines close together, left-aligned: the first ends its sentence,
    // the English one runs to the right edge without ending one and so
    // continues into the next, which is short and ends its paragraph.
    EXPECT_EQ(result->paragraphs, (std::vector<std::vector<int>>{{0}, {1, 2}, {3}})) << what;
  }
}

TEST_F(PpOcrEngineTest, DecodesThePreparedRecognisersLogits) {
  // The prepared recogniser ends in a softmax over its classes, which the
  // engine skips (the test above reads through that path); falling back to
  // the full output silently would cost about 5 % of every line.
  EXPECT_TRUE(engine_->decodesLogits());
}

TEST_F(PpOcrEngineTest, BlankAndTinyPicturesGiveNoLines) {
  for (const auto& [w, h] : {std::pair{300, 100}, std::pair{5, 3}}) {
    const auto result = engine_->recognize(testing::renderPicture(w, h, 20, {}), OcrMode::kAccurate, 40000000, nullptr);
    ASSERT_TRUE(result) << w;
    EXPECT_TRUE(result->lines.empty()) << w;
    EXPECT_TRUE(result->paragraphs.empty()) << w;
  }
}

TEST_F(PpOcrEngineTest, RefusesWhatItCannotDecodeLikeTheOtherEngine) {
  const Bytes png = testing::renderPicture(300, 100, 20, {{"x", 10, 50}});
  OcrFailure failure;
  EXPECT_FALSE(engine_->recognize("not a picture", OcrMode::kAccurate, 40000000, &failure));
  EXPECT_EQ(failure.reason, Bytes("：无法识别的图片格式"));
  EXPECT_FALSE(engine_->recognize(png, OcrMode::kAccurate, 300 * 100 - 1, &failure));
  EXPECT_EQ(failure.reason, Bytes("：图片尺寸超出限制"));
}

TEST_F(PpOcrEngineTest, StopsAtTheDeadlineOrWhenTheClientHasGone) {
  const Bytes picture = testing::renderPicture(720, 190, 16, kRows);
  OcrFailure failure;
  // Detection alone takes longer than 1 ms, so the check before the first line stops it.
  EXPECT_FALSE(engine_->recognize(picture, OcrMode::kAccurate, 40000000, &failure, OcrDeadline{1, {}}));
  EXPECT_EQ(failure.reason, Bytes("：识别超时"));
  EXPECT_FALSE(engine_->recognize(picture, OcrMode::kAccurate, 40000000, &failure, OcrDeadline{0, [] { return true; }}));
  EXPECT_EQ(failure.reason, Bytes("：客户端已断开"));
  EXPECT_TRUE(engine_->recognize(picture, OcrMode::kAccurate, 40000000, &failure, OcrDeadline{60000, [] { return false; }}));
}

TEST(PpOcrEngineLines, ReadSeveralAtOnceAsOneByOne) {
  // An engine loaded under one OpenCV thread reads line after line with one
  // recogniser; one loaded under three reads up to three lines at once,
  // longest first, each on its own copy: the lines, their order, boxes and
  // paragraphs must not change.
  const int threads = cv::getNumThreads();
  std::vector<testing::TextRow> rows = kRows;
  rows.push_back({utf8(u8"短行"), 20, 200});
  rows.push_back({utf8(u8"Total: $1,284.50 (including 13% VAT)"), 20, 240});
  const Bytes picture = testing::renderPicture(720, 270, 16, rows);
  std::optional<OcrResult> results[2];
  for (int i = 0; i < 2; ++i) {
    cv::setNumThreads(i == 0 ? 1 : 3);
    PpOcrEngine engine;
    std::string error;
    ASSERT_TRUE(engine.init(defaultOcrModelsDir(), &error)) << error;
    EXPECT_EQ(engine.recogniserCopies(), i == 0 ? 1 : 3);
    results[i] = engine.recognize(picture, OcrMode::kAccurate, 40000000, nullptr);
    ASSERT_TRUE(results[i]);
  }
  cv::setNumThreads(threads);
  ASSERT_EQ(results[0]->lines.size(), rows.size());
  EXPECT_EQ(*results[0], *results[1]);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(withoutBlanks(results[1]->lines[i].text), withoutBlanks(rows[i].utf8));
}

TEST(PpOcrEngineInit, NamesWhatIsMissingOrBroken) {
  const std::string good = defaultOcrModelsDir();
  const std::string dir = testing::makeTempDir();
  namespace fs = std::filesystem;
  auto initError = [&] {
    PpOcrEngine engine;
    std::string error;
    EXPECT_FALSE(engine.init(dir, &error));
    return error;
  };
  EXPECT_NE(initError().find("det.onnx is missing"), std::string::npos);
  EXPECT_FALSE(ocrModelsPresent(dir));
  for (const char* file : {"det.onnx", "rec.onnx", "cls.onnx", "keys.txt"}) fs::copy_file(good + "/" + file, dir + "/" + file);
  EXPECT_TRUE(ocrModelsPresent(dir));
  // A dictionary that does not fit the recogniser's classes.
  std::ofstream(dir + "/keys.txt", std::ios::trunc) << "a\nb\n";
  EXPECT_NE(initError().find("does not match keys.txt"), std::string::npos);
  fs::copy_file(good + "/keys.txt", dir + "/keys.txt", fs::copy_options::overwrite_existing);
  // A detector that does not end in the interleaved map (as prepared before
  // its last transposed convolution was rewritten) would crash OpenCV.
  fs::copy_file(good + "/cls.onnx", dir + "/det.onnx", fs::copy_options::overwrite_existing);
  EXPECT_NE(initError().find("det.onnx does not end in the interleaved map"), std::string::npos);
  fs::copy_file(good + "/det.onnx", dir + "/det.onnx", fs::copy_options::overwrite_existing);
  // A model file cut short.
  std::ofstream(dir + "/rec.onnx", std::ios::trunc | std::ios::binary) << "\x08\x07garbage";
  EXPECT_NE(initError().find("rec.onnx does not load"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace molan::server

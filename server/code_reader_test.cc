// Codes written here with libqrencode and zint, read back with ZXing:
// each alone, several in one picture, texts in UTF-8, Shift_JIS (QR kanji
// mode) and GB2312 (ECI), and a picture without any code.
#include "server/code_reader.h"

#include <qrencode.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <opencv2/core.hpp>

#include "server/picture_decode.h"
#include "server/picture_mat.h"
#include "server/testing/pictures.h"
#include "server/testing/server_process.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

// A QR code of `q`, 4 pixels a module, with a quiet zone of 4 modules.
cv::Mat qrPicture(QRcode* q) {
  const int module = 4, quiet = 4, side = (q->width + 2 * quiet) * module;
  cv::Mat grey(side, side, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < q->width; ++y) {
    for (int x = 0; x < q->width; ++x) {
      if (q->data[y * q->width + x] & 1) {
        grey(cv::Rect((x + quiet) * module, (y + quiet) * module, module, module)).setTo(0);
      }
    }
  }
  QRcode_free(q);
  return grey;
}

// A code drawn by the zint command, as a grey picture (empty when zint failed).
cv::Mat zintPicture(const std::vector<std::string>& options, const std::string& data) {
  const std::string dir = testing::makeTempDir(), path = dir + "/code.png";
  std::vector<std::string> args = {"zint", "-o", path, "--scale=2"};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("--data=" + data);
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("zint", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(path, std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  auto grey = decodeGrey(png, 40000000, nullptr);
  return grey ? *grey : cv::Mat();
}

// The pictures side by side on white, 40 pixels apart.
Bytes sideBySide(const std::vector<cv::Mat>& parts) {
  int width = 40, height = 0;
  for (const cv::Mat& p : parts) width += p.cols + 40, height = std::max(height, p.rows);
  cv::Mat all(height + 80, width, CV_8UC1, cv::Scalar(255));
  int x = 40;
  for (const cv::Mat& p : parts) {
    p.copyTo(all(cv::Rect(x, 40, p.cols, p.rows)));
    x += p.cols + 40;
  }
  return encodeGreyBmp(all);
}

TEST(CodeReader, EachCommonCodeReadsBackItsText) {
  struct Case {
    const char* type;
    cv::Mat picture;
    std::string text;
  };
  const Case cases[] = {
      {"QR_CODE", qrPicture(QRcode_encodeString8bit("https://molan.example.com/get?id=42", 0, QR_ECLEVEL_M)),
       "https://molan.example.com/get?id=42"},
      {"QR_CODE", qrPicture(QRcode_encodeString8bit(utf8(u8"墨澜文字识别 OCR").c_str(), 0, QR_ECLEVEL_M)),
       utf8(u8"墨澜文字识别 OCR")},
      {"QR_CODE", qrPicture(QRcode_encodeString("\x8a\xbf\x8e\x9a", 0, QR_ECLEVEL_M, QR_MODE_KANJI, 1)), utf8(u8"漢字")},
      {"QR_CODE", zintPicture({"--barcode=58", "--eci=29"}, utf8(u8"中文二维码")), utf8(u8"中文二维码")},
      {"EAN_13", zintPicture({"--barcode=13"}, "690123456789"), "6901234567892"},
      {"EAN_8", zintPicture({"--barcode=13"}, "1234567"), "12345670"},
      {"UPC_A", zintPicture({"--barcode=34"}, "03600029145"), "036000291452"},
      {"CODE_128", zintPicture({"--barcode=20"}, "MOLAN-2024/06"), "MOLAN-2024/06"},
      {"CODE_39", zintPicture({"--barcode=8"}, "ABC-123"), "ABC-123"},
      {"ITF", zintPicture({"--barcode=3"}, "12345678"), "12345678"},
      {"DATA_MATRIX", zintPicture({"--barcode=71"}, "Data Matrix 01"), "Data Matrix 01"},
      {"PDF_417", zintPicture({"--barcode=55"}, "PDF417 text"), "PDF417 text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.text);
    ASSERT_FALSE(c.picture.empty());
    const auto result = readCodes(sideBySide({c.picture}), 40000000, nullptr);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->codes.size(), 1u);
    EXPECT_EQ(result->codes[0].type, c.type);
    EXPECT_EQ(result->codes[0].text, c.text);
    // The box lies on the code, which is drawn 40 pixels in.
    const PixelBox& box = result->codes[0].location;
    EXPECT_GE(box.left, 40);
    EXPECT_GE(box.top, 40);
    EXPECT_LE(box.right(), 40 + c.picture.cols);
    EXPECT_LE(box.bottom(), 40 + c.picture.rows);
    EXPECT_GT(box.width, c.picture.cols / 3);
    ASSERT_EQ(result->text.lines.size(), 1u);
    EXPECT_EQ(result->text.lines[0].text, c.text);
  }
}

TEST(CodeReader, SeveralCodesInOnePictureLeftToRight) {
  const Bytes picture = sideBySide({qrPicture(QRcode_encodeString8bit("first", 0, QR_ECLEVEL_M)),
                                    zintPicture({"--barcode=13"}, "400638133393"),
                                    qrPicture(QRcode_encodeString8bit("third", 0, QR_ECLEVEL_H))});
  const auto result = readCodes(picture, 40000000, nullptr);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->codes.size(), 3u);
  EXPECT_EQ(result->codes[0].text, "first");
  EXPECT_EQ(result->codes[1].text, "4006381333931");
  EXPECT_EQ(result->codes[1].type, "EAN_13");
  EXPECT_EQ(result->codes[2].text, "third");
  EXPECT_EQ(result->text.paragraphs.size(), 3u);
}

TEST(CodeReader, ASmallCodeNearTheEdgeOfALargePicture) {
  // A Data Matrix of 64 px at the top left of a 640 x 480 picture.
  const cv::Mat code = zintPicture({"--barcode=71"}, "Data Matrix 01");
  ASSERT_FALSE(code.empty());
  cv::Mat picture(480, 640, CV_8UC1, cv::Scalar(255));
  code.copyTo(picture(cv::Rect(20, 20, code.cols, code.rows)));
  const auto result = readCodes(encodeGreyBmp(picture), 40000000, nullptr);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->codes.size(), 1u);
  EXPECT_EQ(result->codes[0].text, "Data Matrix 01");
  EXPECT_NEAR(result->codes[0].location.left, 20, 4);
  EXPECT_NEAR(result->codes[0].location.top, 20, 4);
}

TEST(CodeReader, TwoEqualCodesAreTwoCodes) {
  const cv::Mat qr = qrPicture(QRcode_encodeString8bit("same", 0, QR_ECLEVEL_M));
  const auto result = readCodes(sideBySide({qr, qr.clone()}), 40000000, nullptr);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->codes.size(), 2u);
}

TEST(CodeReader, TextWithoutCodesIsAnEmptyResultAndABadPictureAFailure) {
  const auto none = readCodes(testing::renderPicture(400, 100, 20, {{"no code here", 20, 50}}), 40000000, nullptr);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->codes.empty());
  OcrFailure failure;
  EXPECT_FALSE(readCodes("not a picture", 40000000, &failure));
  EXPECT_FALSE(failure.reason.empty());
}

TEST(CodeReader, InvalidUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(validUtf8("ok"), "ok");
  EXPECT_EQ(validUtf8(utf8(u8"中文")), utf8(u8"中文"));
  EXPECT_EQ(validUtf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(validUtf8("\xE4\xB8"), "\xEF\xBF\xBD\xEF\xBF\xBD");      // cut short
  EXPECT_EQ(validUtf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a surrogate
  EXPECT_EQ(validUtf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");      // overlong
}

}  // namespace
}  // namespace molan::server

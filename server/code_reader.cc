#define ZX_USE_UTF8 1
#include "server/code_reader.h"

#include <ZXing/ReadBarcode.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <array>
#include <utility>

#include "server/picture_mat.h"

namespace molan::server {
namespace {

// The names clients know the symbologies by.
constexpr std::array<std::pair<ZXing::BarcodeFormat, const char*>, 17> kTypes = {{
    {ZXing::BarcodeFormat::QRCode, "QR_CODE"},
    {ZXing::BarcodeFormat::MicroQRCode, "MICRO_QR_CODE"},
    {ZXing::BarcodeFormat::DataMatrix, "DATA_MATRIX"},
    {ZXing::BarcodeFormat::Aztec, "AZTEC"},
    {ZXing::BarcodeFormat::PDF417, "PDF_417"},
    {ZXing::BarcodeFormat::MaxiCode, "MAXICODE"},
    {ZXing::BarcodeFormat::EAN13, "EAN_13"},
    {ZXing::BarcodeFormat::EAN8, "EAN_8"},
    {ZXing::BarcodeFormat::UPCA, "UPC_A"},
    {ZXing::BarcodeFormat::UPCE, "UPC_E"},
    {ZXing::BarcodeFormat::Code128, "CODE_128"},
    {ZXing::BarcodeFormat::Code39, "CODE_39"},
    {ZXing::BarcodeFormat::Code93, "CODE_93"},
    {ZXing::BarcodeFormat::Codabar, "CODABAR"},
    {ZXing::BarcodeFormat::ITF, "ITF"},
    {ZXing::BarcodeFormat::DataBar, "DATA_BAR"},
    {ZXing::BarcodeFormat::DataBarExpanded, "DATA_BAR_EXPANDED"},
}};

std::string typeName(ZXing::BarcodeFormat format) {
  for (const auto& [f, name] : kTypes) {
    if (f == format) return name;
  }
  return ZXing::ToString(format);
}

PixelBox boxOf(const ZXing::Position& position) {
  int left = position[0].x, right = left, top = position[0].y, bottom = top;
  for (const auto& p : position) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  return {top, left, right - left, bottom - top};  // the corners lie on the code's outer edges
}

// Length of the UTF-8 sequence at `s[i]`, or 0 when it is not well formed.
size_t sequenceAt(std::string_view s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90)) {
    return 0;  // overlong, surrogate or beyond U+10FFFF
  }
  return n;
}

// Square blots of ink (modules of a matrix code run together), largest
// first, at most 32 of them.
std::vector<cv::Rect> squareBlots(const cv::Mat& grey) {
  cv::Mat ink, labels, stats, centroids;
  cv::threshold(grey, ink, 0, 255, cv::THRESH_BINARY_INV | cv::THRESH_OTSU);
  cv::dilate(ink, ink, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  const int count = cv::connectedComponentsWithStats(ink, labels, stats, centroids, 8, CV_32S);
  std::vector<std::pair<int, cv::Rect>> blots;
  for (int label = 1; label < count; ++label) {
    const cv::Rect box(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                       stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
    const int area = stats.at<int>(label, cv::CC_STAT_AREA);
    const bool square = box.width >= 16 && box.height >= 16 && box.width <= 2 * box.height && box.height <= 2 * box.width;
    if (square && area * 10 >= box.area() * 3) blots.push_back({box.area(), box});
  }
  std::sort(blots.begin(), blots.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<cv::Rect> out;
  for (size_t i = 0; i < blots.size() && i < 32; ++i) out.push_back(blots[i].second);
  return out;
}

// Whether `codes` holds `code` already: the same symbology and text where
// the boxes overlap (a tile found a code the whole picture showed too).
bool alreadyFound(const std::vector<CodeEntry>& codes, const CodeEntry& code) {
  for (const CodeEntry& other : codes) {
    const PixelBox& a = other.location;
    const PixelBox& b = code.location;
    const bool overlap = a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
    if (overlap && other.type == code.type && other.text == code.text) return true;
  }
  return false;
}

// Rows of codes top to bottom (a code whose middle lies within the first
// code of a row joins that row), each row left to right.
std::vector<CodeEntry> inReadingOrder(std::vector<CodeEntry> codes) {
  std::stable_sort(codes.begin(), codes.end(), [](const CodeEntry& a, const CodeEntry& b) { return a.location.top < b.location.top; });
  size_t rowStart = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    const PixelBox& first = codes[rowStart].location;
    const int middle = codes[i].location.top + codes[i].location.height / 2;
    if (middle >= first.bottom()) {
      std::stable_sort(codes.begin() + rowStart, codes.begin() + i,
                       [](const CodeEntry& a, const CodeEntry& b) { return a.location.left < b.location.left; });
      rowStart = i;
    }
  }
  std::stable_sort(codes.begin() + rowStart, codes.end(),
                   [](const CodeEntry& a, const CodeEntry& b) { return a.location.left < b.location.left; });
  return codes;
}

}  // namespace

std::string validUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = sequenceAt(bytes, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::optional<CodeResult> readCodes(BytesView picture, long long maxPixels, OcrFailure* failure) {
  const auto grey = decodeGrey(picture, maxPixels, failure);
  if (!grey) return std::nullopt;
  ZXing::DecodeHints hints;
  hints.setTryHarder(true).setTryRotate(true).setMaxNumberOfSymbols(255);
  CodeResult result;
  // The whole picture first. ZXing's Data Matrix and Aztec detectors look
  // for a symbol from the middle of what they are given and miss one away
  // from it, so each square blot of ink is then also given to them alone,
  // centred in a part of the picture three times its size.
  std::vector<std::pair<cv::Rect, ZXing::BarcodeFormats>> parts{{cv::Rect(0, 0, grey->cols, grey->rows), ZXing::BarcodeFormat::Any}};
  for (const cv::Rect& blot : squareBlots(*grey)) {
    const int side = std::max(blot.width, blot.height);
    const cv::Rect around = cv::Rect(blot.x - side, blot.y - side, blot.width + 2 * side, blot.height + 2 * side) &
                            cv::Rect(0, 0, grey->cols, grey->rows);
    parts.push_back({around, ZXing::BarcodeFormat::DataMatrix | ZXing::BarcodeFormat::Aztec});
  }
  for (const auto& [part, formats] : parts) {
    hints.setFormats(formats);
    const cv::Mat tile = (*grey)(part);
    const ZXing::ImageView image(tile.data, tile.cols, tile.rows, ZXing::ImageFormat::Lum, static_cast<int>(tile.step[0]));
    for (const ZXing::Result& found : ZXing::ReadBarcodes(image, hints)) {
      if (!found.isValid()) continue;
      CodeEntry code{typeName(found.format()), validUtf8(found.text()), boxOf(found.position())};
      code.location.left += part.x;
      code.location.top += part.y;
      if (!alreadyFound(result.codes, code)) result.codes.push_back(std::move(code));
    }
  }
  result.codes = inReadingOrder(std::move(result.codes));
  for (const CodeEntry& code : result.codes) {
    // A text line holds no line break: a code's own breaks become blanks.
    std::string line = code.text;
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    result.text.paragraphs.push_back({static_cast<int>(result.text.lines.size())});
    result.text.lines.push_back({line, code.location.top, code.location.left, code.location.width, code.location.height});
  }
  return result;
}

}  // namespace molan::server

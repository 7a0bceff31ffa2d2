#define ZX_USE_UTF8 1
#include "server/code_reader.h"

#include <ZXing/ReadBarcode.h>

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
  const ZXing::ImageView image(grey->data, grey->cols, grey->rows, ZXing::ImageFormat::Lum,
                               static_cast<int>(grey->step[0]));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::Any).setTryHarder(true).setTryRotate(true).setMaxNumberOfSymbols(255);
  CodeResult result;
  for (const ZXing::Result& found : ZXing::ReadBarcodes(image, hints)) {
    if (!found.isValid()) continue;
    result.codes.push_back({typeName(found.format()), validUtf8(found.text()), boxOf(found.position())});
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

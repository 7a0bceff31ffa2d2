// The OCR engine as the frame-handler fuzz target links it: the real header
// check in front, no Tesseract behind. A picture whose header passes is
// "recognised" as lines cut from its own bytes (kept to printable ASCII and
// the UTF-8 of a few Chinese characters), so the reply's JSON builder meets
// quotes, backslashes and markers that came from outside.
#include <tesseract/baseapi.h>

#include "server/ocr_engine.h"
#if __has_include("server/picture_header.h")
#include "server/picture_header.h"
#endif

namespace molan::server {

void quietPictureLibrary() {}

OcrEngine::OcrEngine() = default;
OcrEngine::~OcrEngine() = default;

bool OcrEngine::init(const std::string&, const std::string&, std::string*) { return true; }

std::optional<OcrResult> OcrEngine::recognize(BytesView picture, OcrMode, long long maxPixels, OcrFailure* failure) {
  auto fail = [failure](BytesView reason) {
    if (failure) failure->reason = Bytes(reason);
    return std::nullopt;
  };
#if __has_include("server/picture_header.h")
  const auto header = readPictureHeader(picture);
  if (!header) return fail("：无法识别的图片格式");
  if (header->width * header->height > maxPixels || header->decodedPixels > maxPixels) {
    return fail("：图片尺寸超出限制");
  }
#else
  if (picture.size() < 8 || maxPixels <= 0) return fail("：无法识别的图片格式");
#endif
  OcrResult result;
  std::string line;
  auto endLine = [&] {
    result.paragraphs.push_back({static_cast<int>(result.lines.size())});
    result.lines.push_back(OcrLine{line, static_cast<int>(result.lines.size()) * 20, 3, 40, 16});
    line.clear();
  };
  for (size_t i = 8; i < picture.size() && result.lines.size() < 8; ++i) {
    const auto c = static_cast<unsigned char>(picture[i]);
    if (c == '\n') {
      endLine();
    } else if (c >= 0x20 && c < 0x7F) {
      line.push_back(static_cast<char>(c));
    } else if (c >= 0xF0) {
      line += "\xE5\xA2\xA8";  // 墨
    }
  }
  if (!line.empty()) endLine();
  return result;
}

}  // namespace molan::server

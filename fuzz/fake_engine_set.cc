// The recognition engines as the frame-handler fuzz target links them: the
// server's real picture check and decoding in front (header first, then
// Leptonica, refused above the pixel limit), no OCR behind. A picture that
// decodes is "recognised" as lines cut from its own bytes (printable ASCII
// and the UTF-8 of a Chinese character), so the reply's JSON builder meets
// quotes, backslashes and markers that came from outside.
#include <leptonica/allheaders.h>

#include "server/digit_engine.h"
#include "server/engine_set.h"
#include "server/ocr_engine.h"
#include "server/picture_decode.h"
#include "server/ppocr_engine.h"

namespace molan::server {
namespace {

class FakeEngine : public RecognitionEngine {
 public:
  std::optional<OcrResult> recognize(BytesView picture, OcrMode, long long maxPixels, OcrFailure* failure,
                                     const OcrDeadline&) override {
    PixPtr pix = decodePicture(picture, maxPixels, failure);
    if (!pix) return std::nullopt;
    OcrResult result;
    std::string line;
    auto endLine = [&] {
      const int n = static_cast<int>(result.lines.size());
      result.paragraphs.push_back({n});
      result.lines.push_back(OcrLine{line, n * 20, 3, pixGetWidth(pix.get()), 16});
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
};

}  // namespace

EngineSet::EngineSet() = default;
EngineSet::~EngineSet() = default;

bool EngineSet::init(const EngineChoice&, const ServerConfig&, std::string*) { return true; }

RecognitionEngine& EngineSet::forMode(OcrMode) {
  thread_local FakeEngine engine;
  return engine;
}

RecognitionEngine& EngineSet::digits() { return forMode(OcrMode::kStandard); }

}  // namespace molan::server

#pragma once
// The Tesseract engine (languages loaded once). An engine is used by one
// thread at a time: the recognition pool gives every worker its own.
#include <memory>
#include <optional>
#include <string>

#include "server/picture_decode.h"
#include "server/recognition_engine.h"

namespace tesseract {
class TessBaseAPI;
}

namespace molan::server {

// 标准 recognises the picture as sent. 高精度 first enlarges a picture whose
// longer side is at most kAccurateMaxSide pixels to twice its size (bilinear
// on the grey image), which helps the LSTM model with the small text of
// screenshots, at the cost of a four times larger picture; boxes are mapped back.
class OcrEngine : public RecognitionEngine {
 public:
  OcrEngine();
  ~OcrEngine() override;
  OcrEngine(const OcrEngine&) = delete;
  OcrEngine& operator=(const OcrEngine&) = delete;

  // Loads the languages; `tessdata` empty means the engine's default folder.
  bool init(const std::string& tessdata, const std::string& languages, std::string* error);

  // Stops at the deadline through Tesseract's monitor.
  std::optional<OcrResult> recognize(BytesView picture, OcrMode mode, long long maxPixels, OcrFailure* failure,
                                     const OcrDeadline& deadline = {}) override;

 private:
  std::unique_ptr<tesseract::TessBaseAPI> api_;
};

}  // namespace molan::server

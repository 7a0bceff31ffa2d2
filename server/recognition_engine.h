#pragma once
// What every recognition engine offers: a picture as the client sent it in,
// lines with boxes and paragraphs out. One engine object is used by one
// thread at a time; the recognition pool gives every worker its own set.
#include <functional>
#include <optional>

#include "base/bytes.h"
#include "server/ocr_result.h"

namespace molan::server {

// 标准 or 高精度: an engine may treat them alike. The Tesseract engine enlarges
// 高精度 pictures whose longer side is at most kAccurateMaxSide pixels.
enum class OcrMode { kStandard, kAccurate };
inline constexpr int kAccurateMaxSide = 2000;

struct OcrFailure {
  Bytes reason;  // GBK, follows "服务器异常" in the status field
};

// Bounds of one recognition: the engine stops after `milliseconds` (0: no
// deadline) or as soon as `abandoned` says the reply is no longer wanted
// (asked from the engine's thread as it goes: between words or lines).
struct OcrDeadline {
  int milliseconds = 0;
  std::function<bool()> abandoned;
};

class RecognitionEngine {
 public:
  virtual ~RecognitionEngine() = default;
  // Decodes the picture (BMP, PNG, JPEG, GIF, TIFF, WebP) and recognises it.
  // Pictures above `maxPixels` are refused before they are decoded.
  // A stopped recognition fails with "：识别超时" or "：客户端已断开".
  virtual std::optional<OcrResult> recognize(BytesView picture, OcrMode mode, long long maxPixels,
                                             OcrFailure* failure, const OcrDeadline& deadline = {}) = 0;
};

}  // namespace molan::server

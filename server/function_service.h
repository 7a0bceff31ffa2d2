#pragma once
// The work of one recognition function's request (kRecognitionFunctions) on
// a recognition worker: the function run on the worker's engines, and its
// reply frame.
#include <optional>

#include "base/bytes.h"
#include "link/recognition_kinds.h"
#include "server/engine_set.h"

namespace molan::server {

// The reply frame, or nothing with `failure` set (it follows 服务器异常).
std::optional<Bytes> runFunction(RecognitionFunction function, EngineSet& engines, BytesView picture,
                                 long long maxPixels, const OcrDeadline& deadline, OcrFailure* failure);

}  // namespace molan::server

#pragma once
// 二维码识别: every QR code and common barcode in a picture, decoded with
// ZXing-cpp. Texts come out as UTF-8 whatever the code's own character set
// (ZXing follows the code's ECI or guesses it); bytes that still are no
// UTF-8 become U+FFFD.
#include <optional>
#include <string>

#include "base/bytes.h"
#include "server/function_result.h"
#include "server/recognition_engine.h"

namespace molan::server {

// Codes top to bottom, left to right; none found is an empty result, not a
// failure. The text of the reply holds each code's text as one line.
std::optional<CodeResult> readCodes(BytesView picture, long long maxPixels, OcrFailure* failure);

// Well-formed UTF-8: every invalid sequence replaced by U+FFFD.
std::string validUtf8(std::string_view bytes);

}  // namespace molan::server

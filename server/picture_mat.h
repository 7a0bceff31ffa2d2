#pragma once
// Pictures as OpenCV matrices for the functions that look at the picture
// itself (ruling lines, codes), decoded the way the engines decode them; and
// a matrix back to picture bytes, so a cleaned or cut-out part can be handed
// to an engine through its ordinary interface.
#include <optional>

#include <opencv2/core.hpp>

#include "base/bytes.h"
#include "server/recognition_engine.h"

namespace molan::server {

// 8-bit grey, alpha flattened onto white; nothing (and `failure` set) as for
// the engines: unknown format, above `maxPixels`, undecodable.
std::optional<cv::Mat> decodeGrey(BytesView picture, long long maxPixels, OcrFailure* failure);

// An 8-bit grey matrix as an uncompressed 8-bit BMP file.
Bytes encodeGreyBmp(const cv::Mat& grey);

}  // namespace molan::server

#pragma once
// The size of a picture read from its header bytes alone, before any decoder
// sees it, so a small file announcing a huge picture is refused without
// allocating or decoding anything. Formats: BMP, PNG, JPEG, GIF, TIFF and
// WebP; anything else is unknown and refused.
#include <cstdint>
#include <optional>

#include "base/bytes.h"

namespace molan::server {

enum class PictureFormat { kBmp, kPng, kJpeg, kGif, kTiff, kWebp };

struct PictureHeader {
  PictureFormat format;
  int64_t width = 0;
  int64_t height = 0;
  // Pixels a decoder will unpack: width × height, except for GIF, whose
  // decoder unpacks every frame (each may be larger than the screen): the
  // larger of the screen and all frames together.
  int64_t decodedPixels = 0;
};

// Nothing for an unknown format, a header cut short or a zero size.
std::optional<PictureHeader> readPictureHeader(BytesView picture);

}  // namespace molan::server

#pragma once
// Picture decoding shared by the engines, through Leptonica: the header is
// read first (picture_header.h) and pictures above the pixel limit are
// refused before any decoder runs.
#include <memory>

#include "base/bytes.h"
#include "server/recognition_engine.h"

struct Pix;

namespace molan::server {

struct PixDeleter {
  void operator()(Pix* p) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The picture with any alpha channel flattened onto white, in its own depth;
// nothing (and `failure` set) when the format is unknown, the picture is too
// large or it cannot be decoded.
PixPtr decodePicture(BytesView picture, long long maxPixels, OcrFailure* failure);

// Silences Leptonica's messages on stderr; call once at start.
void quietPictureLibrary();

}  // namespace molan::server

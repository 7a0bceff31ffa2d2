#pragma once
// Pictures for recognition tests, rendered with ImageMagick and the
// WenQuanYi font: known text at known places.
#include <string>
#include <vector>

#include "base/bytes.h"

namespace molan::server::testing {

struct TextRow {
  std::string utf8;  // the text drawn
  int x, y;          // ImageMagick annotate offset: left edge and baseline
};

// A white picture of `width` x `height` with each row drawn in black at
// `pointSize`; `format` is the file extension (png, bmp, jpg, gif, tif).
// Empty bytes when rendering failed.
Bytes renderPicture(int width, int height, int pointSize, const std::vector<TextRow>& rows,
                    const std::string& format = "png");

// A GIF whose logical screen is `screen` pixels square, holding `frames`
// image descriptors of `side` pixels square each with a token of LZW data:
// a small file announcing as much as a decoder would unpack.
Bytes announcingGif(int screen, int side, int frames);

}  // namespace molan::server::testing

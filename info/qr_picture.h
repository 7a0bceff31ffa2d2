#pragma once
// The share QR picture: a QR symbol's modules drawn as a square 1-bit BMP with
// whole square modules (every module the same whole number of pixels) and a
// white quiet zone around them, so that it shows crisp at its own size.
#include <cstdint>
#include <optional>
#include <vector>

#include "base/bytes.h"

namespace molan {

inline constexpr int kShareQrSide = 200;        // pixels, the size of 图片框_二维码
inline constexpr int kQrQuietZoneModules = 4;   // the white border a reader needs
inline constexpr int kQrMinModulePixels = 2;    // smaller modules read badly off a screen

struct QrPlacement {
  int modulePixels;  // side of one module
  int origin;        // left and top margin of the first module, quiet zone included
};

// The largest whole module size at which `modules` modules plus the quiet zone
// on both sides fit into `side` pixels, centred; none when it would be below
// minModulePixels.
std::optional<QrPlacement> placeQr(int modules, int side = kShareQrSide, int quietZone = kQrQuietZoneModules,
                                   int minModulePixels = kQrMinModulePixels);

// A side × side 1-bit BMP file (palette: 0 black, 1 white) of the symbol:
// `dark` holds modules × modules flags, row by row from the top.
Bytes qrPictureBmp(const std::vector<uint8_t>& dark, int modules, int side, const QrPlacement& placement);

}  // namespace molan

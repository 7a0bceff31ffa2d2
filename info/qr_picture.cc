#include "info/qr_picture.h"

namespace molan {
namespace {

void putLe(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::optional<QrPlacement> placeQr(int modules, int side, int quietZone, int minModulePixels) {
  if (modules <= 0 || side <= 0 || quietZone < 0) return std::nullopt;
  const int size = side / (modules + 2 * quietZone);
  if (size < minModulePixels || size < 1) return std::nullopt;
  return QrPlacement{size, (side - modules * size) / 2};
}

Bytes qrPictureBmp(const std::vector<uint8_t>& dark, int modules, int side, const QrPlacement& placement) {
  const uint32_t rowBytes = ((static_cast<uint32_t>(side) + 31) / 32) * 4;
  const uint32_t pixelOffset = 14 + 40 + 2 * 4;
  const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(side);
  Bytes out;
  out.reserve(pixelOffset + imageBytes);
  out += "BM";
  putLe(out, pixelOffset + imageBytes, 4);
  putLe(out, 0, 4);
  putLe(out, pixelOffset, 4);
  putLe(out, 40, 4);  // BITMAPINFOHEADER
  putLe(out, static_cast<uint32_t>(side), 4);
  putLe(out, static_cast<uint32_t>(side), 4);  // positive height: rows bottom-up
  putLe(out, 1, 2);
  putLe(out, 1, 2);
  putLe(out, 0, 4);  // BI_RGB
  putLe(out, imageBytes, 4);
  putLe(out, 3780, 4);  // 96 dpi
  putLe(out, 3780, 4);
  putLe(out, 2, 4);
  putLe(out, 2, 4);
  putLe(out, 0x000000, 4);  // index 0: black
  putLe(out, 0xFFFFFF, 4);  // index 1: white
  auto isDark = [&](int x, int y) {
    const int mx = (x - placement.origin) >= 0 ? (x - placement.origin) / placement.modulePixels : -1;
    const int my = (y - placement.origin) >= 0 ? (y - placement.origin) / placement.modulePixels : -1;
    if (mx < 0 || my < 0 || mx >= modules || my >= modules) return false;
    return dark[static_cast<size_t>(my) * static_cast<size_t>(modules) + static_cast<size_t>(mx)] != 0;
  };
  for (int y = side - 1; y >= 0; --y) {
    Bytes row(rowBytes, '\0');
    for (int x = 0; x < side; ++x) {
      if (!isDark(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
    }
    out += row;
  }
  return out;
}

}  // namespace molan

#include "info/qr_picture.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

TEST(QrPlacement, WholeModulesWithTheQuietZoneCentred) {
  const struct {
    int modules;
    int modulePixels;
    int origin;
  } cases[] = {
      {21, 6, 37},  // version 1: 29 modules with the quiet zone, 6 px each
      {25, 6, 25},  // version 2: 33 × 6 = 198, one spare pixel on each side
      {29, 5, 27},
      {33, 4, 34},
      {92, 2, 8},   // the largest symbol that still gets 2-pixel modules
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modules);
    const auto p = placeQr(c.modules);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->modulePixels, c.modulePixels);
    EXPECT_EQ(p->origin, c.origin);
    EXPECT_GE(p->origin, kQrQuietZoneModules * p->modulePixels);
    EXPECT_LE(p->origin + c.modules * p->modulePixels + kQrQuietZoneModules * p->modulePixels, kShareQrSide);
  }
  EXPECT_FALSE(placeQr(93));
  EXPECT_FALSE(placeQr(0));
}

// The pixel at (x, y) from the top left of a 1-bit bottom-up BMP: true for black.
bool blackAt(const Bytes& bmp, int side, int x, int y) {
  const size_t rowBytes = ((static_cast<size_t>(side) + 31) / 32) * 4;
  const size_t row = 62 + rowBytes * static_cast<size_t>(side - 1 - y);
  return (static_cast<unsigned char>(bmp[row + static_cast<size_t>(x / 8)]) & (0x80 >> (x % 8))) == 0;
}

uint32_t le32(const Bytes& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

TEST(QrPicture, OneBitBmpOfWholeModules) {
  // A 3 × 3 symbol: a diagonal of dark modules.
  const std::vector<uint8_t> dark = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const int side = 40;
  const auto p = placeQr(3, side, 2, 1);  // 7 modules across: 5 px each, origin (40 - 15) / 2
  ASSERT_TRUE(p);
  EXPECT_EQ(p->modulePixels, 5);
  EXPECT_EQ(p->origin, 12);
  const Bytes bmp = qrPictureBmp(dark, 3, side, *p);
  ASSERT_EQ(bmp.size(), 62u + 8u * 40u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(le32(bmp, 2), bmp.size());
  EXPECT_EQ(le32(bmp, 10), 62u);
  EXPECT_EQ(le32(bmp, 18), 40u);
  EXPECT_EQ(le32(bmp, 22), 40u);
  int blackPixels = 0;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const int mx = x < 12 ? -1 : (x - 12) / 5;
      const int my = y < 12 ? -1 : (y - 12) / 5;
      const bool expected = mx >= 0 && mx < 3 && mx == my;
      EXPECT_EQ(blackAt(bmp, side, x, y), expected) << x << "," << y;
      blackPixels += blackAt(bmp, side, x, y);
    }
  }
  EXPECT_EQ(blackPixels, 3 * 25);
}

}  // namespace
}  // namespace molan

#include "server/picture_header.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <utility>

#include "server/testing/pictures.h"

namespace molan::server {
namespace {

TEST(PictureHeader, SizeOfEveryAcceptedFormatFromItsHeader) {
  const struct {
    const char* extension;
    PictureFormat format;
  } formats[] = {{"png", PictureFormat::kPng},   {"bmp", PictureFormat::kBmp},   {"jpg", PictureFormat::kJpeg},
                 {"gif", PictureFormat::kGif},   {"tif", PictureFormat::kTiff},  {"webp", PictureFormat::kWebp}};
  for (const auto& f : formats) {
    const Bytes picture = testing::renderPicture(321, 47, 12, {{"Ab", 5, 30}}, f.extension);
    ASSERT_FALSE(picture.empty()) << f.extension;
    const auto header = readPictureHeader(picture);
    ASSERT_TRUE(header) << f.extension;
    EXPECT_EQ(header->format, f.format) << f.extension;
    EXPECT_EQ(header->width, 321) << f.extension;
    EXPECT_EQ(header->height, 47) << f.extension;
    EXPECT_EQ(header->decodedPixels, 321 * 47) << f.extension;
  }
}

TEST(PictureHeader, GifCountsEveryFrameItsDecoderUnpacks) {
  const auto huge = readPictureHeader(testing::announcingGif(1, 30000, 1));
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->width, 30000);
  EXPECT_EQ(huge->height, 30000);
  EXPECT_GE(huge->decodedPixels, 900000000);
  const auto many = readPictureHeader(testing::announcingGif(1000, 1000, 200));
  ASSERT_TRUE(many);
  EXPECT_EQ(many->width, 1000);
  EXPECT_EQ(many->decodedPixels, 200 * 1000000);
}

TEST(PictureHeader, LargestAnnouncedSizeSaturates) {
  // A PNG header announcing 2^32 - 1 pixels each way (found by fuzzing: the
  // product overflowed). Its pixel count saturates and the picture is refused.
  const Bytes png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\xff\xff\xff\xff\xff\xff\xff\xff\x08\0\0\0\0", 29);
  const auto header = readPictureHeader(png);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 4294967295);
  EXPECT_EQ(header->height, 4294967295);
  EXPECT_EQ(header->decodedPixels, std::numeric_limits<int64_t>::max());
}

// A little-endian TIFF directory of SHORT entries (tag, value).
Bytes tiffWithEntries(std::initializer_list<std::pair<uint16_t, uint16_t>> entries) {
  Bytes t("II*\0\x08\0\0\0", 8);
  auto le = [&t](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) t.push_back(static_cast<char>(v >> (8 * i)));
  };
  le(static_cast<uint32_t>(entries.size()), 2);
  for (const auto& [tag, value] : entries) {
    le(tag, 2);
    le(3, 2);  // SHORT
    le(1, 4);
    le(value, 4);
  }
  le(0, 4);
  return t;
}

TEST(PictureHeader, TiffWithARepeatedSizeIsRefused) {
  // Found by fuzzing: the decoder took the first width, the header reader
  // the last, so a small announced size could hide a large picture.
  const auto plain = readPictureHeader(tiffWithEntries({{256, 60000}, {257, 4}}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width, 60000);
  EXPECT_FALSE(readPictureHeader(tiffWithEntries({{256, 60000}, {257, 4}, {256, 1}})));
  EXPECT_FALSE(readPictureHeader(tiffWithEntries({{257, 60000}, {256, 4}, {257, 1}})));
}

TEST(PictureHeader, RefusesUnknownCutShortAndEmpty) {
  const Bytes png = testing::renderPicture(30, 20, 10, {}, "png");
  const Bytes bmp = testing::renderPicture(30, 20, 10, {}, "bmp");
  const Bytes cases[] = {"", "not a picture", png.substr(0, 20), bmp.substr(0, 20), Bytes("\xFF\xD8\xFF\xDA\0\x02", 6),
                         Bytes("P6\n30 20\n255\n"), testing::announcingGif(0, 0, 0)};
  for (const auto& c : cases) EXPECT_FALSE(readPictureHeader(c)) << c.size();
}

}  // namespace
}  // namespace molan::server

// molan-server's picture check on any bytes: a size read from the header is
// positive, and a picture the server's decoder takes (header checked
// against the pixel limit first, then Leptonica) never holds more pixels
// than its header announced, so the limit checked on the header holds for
// the decoded picture.
#include <leptonica/allheaders.h>

#include "fuzz/fuzz_check.h"
#include "server/picture_decode.h"
#include "server/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (molan::server::quietPictureLibrary(), true);
  (void)quiet;
  const molan::BytesView picture(reinterpret_cast<const char*>(data), size);
  const auto header = molan::server::readPictureHeader(picture);
  constexpr long long kLimit = 1'000'000;
  molan::server::OcrFailure failure;
  const molan::server::PixPtr pix = molan::server::decodePicture(picture, kLimit, &failure);
  if (!header) {
    FUZZ_CHECK(!pix && !failure.reason.empty());
    return 0;
  }
  FUZZ_CHECK(header->width > 0 && header->height > 0 && header->decodedPixels > 0);
  if (!pix) {
    FUZZ_CHECK(!failure.reason.empty());
    return 0;
  }
  const int64_t pixels = int64_t{pixGetWidth(pix.get())} * pixGetHeight(pix.get());
  FUZZ_CHECK(pixels <= header->decodedPixels && pixels <= kLimit);
  return 0;
}

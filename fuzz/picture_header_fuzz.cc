// molan-server's picture header check on any bytes: a size it reads is
// positive, and a picture small enough to decode here never decodes (with
// Leptonica, the server's decoder) to more pixels than its header announced,
// so the size limit checked on the header holds for the decoded picture.
#include <leptonica/allheaders.h>

#include "fuzz/fuzz_check.h"
#include "server/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (setMsgSeverity(L_SEVERITY_NONE), true);
  (void)quiet;
  const molan::BytesView picture(reinterpret_cast<const char*>(data), size);
  const auto header = molan::server::readPictureHeader(picture);
  if (!header) return 0;
  FUZZ_CHECK(header->width > 0 && header->height > 0);
  FUZZ_CHECK(header->decodedPixels > 0);
  if (header->decodedPixels > 1'000'000) return 0;
  Pix* pix = pixReadMem(data, size);
  if (!pix) return 0;
  const int64_t pixels = int64_t{pixGetWidth(pix)} * pixGetHeight(pix);
  pixDestroy(&pix);
  FUZZ_CHECK(pixels <= header->decodedPixels);
  return 0;
}

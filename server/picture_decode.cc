#include "server/picture_decode.h"

#include <leptonica/allheaders.h>

#include "server/picture_header.h"

namespace molan::server {
namespace {

PixPtr fail(OcrFailure* failure, BytesView reason) {
  if (failure) failure->reason = Bytes(reason);
  return nullptr;
}

}  // namespace

void PixDeleter::operator()(Pix* p) const { pixDestroy(&p); }

void quietPictureLibrary() { setMsgSeverity(L_SEVERITY_NONE); }

PixPtr decodePicture(BytesView picture, long long maxPixels, OcrFailure* failure) {
  // The size comes from the header bytes alone: no decoder runs on a
  // picture that is too large (Leptonica's own header read decodes a GIF).
  const auto header = readPictureHeader(picture);
  if (!header) return fail(failure, "：无法识别的图片格式");
  if (header->width > maxPixels || header->height > maxPixels || header->width * header->height > maxPixels ||
      header->decodedPixels > maxPixels) {
    return fail(failure, "：图片尺寸超出限制");
  }
  const auto* data = reinterpret_cast<const l_uint8*>(picture.data());
  PixPtr pix(pixReadMem(data, picture.size()));
  if (!pix) return fail(failure, "：图片无法解码");
  // Should the decoder ever read a size the header reader did not, the
  // picture it made goes no further than the limit allows.
  if (int64_t{pixGetWidth(pix.get())} * pixGetHeight(pix.get()) > header->decodedPixels) {
    return fail(failure, "：图片尺寸超出限制");
  }
  if (pixGetSpp(pix.get()) == 4) {
    PixPtr flat(pixRemoveAlpha(pix.get()));
    if (!flat) return fail(failure, "：图片无法解码");
    pix = std::move(flat);
  }
  return pix;
}

}  // namespace molan::server

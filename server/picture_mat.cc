#include "server/picture_mat.h"

#include <leptonica/allheaders.h>

#include <cstring>

#include "server/picture_decode.h"

namespace molan::server {
namespace {

void putLe(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

std::optional<cv::Mat> decodeGrey(BytesView picture, long long maxPixels, OcrFailure* failure) {
  PixPtr decoded = decodePicture(picture, maxPixels, failure);
  if (!decoded) return std::nullopt;
  PixPtr grey(pixConvertTo8(decoded.get(), 0));
  if (!grey) {
    if (failure) failure->reason = Bytes("：图片无法解码");
    return std::nullopt;
  }
  const int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
  cv::Mat out(h, w, CV_8UC1);
  for (int y = 0; y < h; ++y) {
    const l_uint32* row = pixGetData(grey.get()) + static_cast<size_t>(y) * pixGetWpl(grey.get());
    uint8_t* dst = out.ptr<uint8_t>(y);
    for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(GET_DATA_BYTE(row, x));
  }
  return out;
}

Bytes encodeGreyBmp(const cv::Mat& grey) {
  const int w = grey.cols, h = grey.rows;
  const uint32_t stride = (static_cast<uint32_t>(w) + 3) & ~3u;
  const uint32_t header = 14 + 40 + 256 * 4;
  Bytes out;
  out.reserve(header + stride * static_cast<size_t>(h));
  out += "BM";
  putLe(out, header + stride * static_cast<uint32_t>(h), 4);
  putLe(out, 0, 4);
  putLe(out, header, 4);
  putLe(out, 40, 4);
  putLe(out, static_cast<uint32_t>(w), 4);
  putLe(out, static_cast<uint32_t>(h), 4);  // positive: rows bottom-up
  putLe(out, 1, 2);
  putLe(out, 8, 2);
  putLe(out, 0, 4);  // no compression
  putLe(out, stride * static_cast<uint32_t>(h), 4);
  putLe(out, 2835, 4);
  putLe(out, 2835, 4);
  putLe(out, 256, 4);
  putLe(out, 0, 4);
  for (uint32_t i = 0; i < 256; ++i) putLe(out, i | (i << 8) | (i << 16), 4);
  const Bytes pad(stride - static_cast<uint32_t>(w), '\0');
  for (int y = h - 1; y >= 0; --y) {
    out.append(reinterpret_cast<const char*>(grey.ptr<uint8_t>(y)), static_cast<size_t>(w));
    out += pad;
  }
  return out;
}

}  // namespace molan::server

// Build-machine tool: make_share_qr <link> <out.bmp> writes the share link's
// QR picture (libqrencode, error correction level M, byte mode) as the
// 200 × 200 1-bit BMP that ShareWindow shows and copies.
#include <qrencode.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "info/qr_picture.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_share_qr <link> <out.bmp>\n");
    return 2;
  }
  const std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString(argv[1], 0, QR_ECLEVEL_M, QR_MODE_8, 1),
                                                        QRcode_free);
  if (!code) {
    std::perror("make_share_qr: cannot encode the link");
    return 1;
  }
  const int modules = code->width;
  const auto placement = molan::placeQr(modules);
  if (!placement) {
    std::fprintf(stderr, "make_share_qr: a %d-module symbol does not fit %d pixels; use a shorter link\n", modules,
                 molan::kShareQrSide);
    return 1;
  }
  std::vector<uint8_t> dark(static_cast<size_t>(modules) * static_cast<size_t>(modules));
  for (size_t i = 0; i < dark.size(); ++i) dark[i] = code->data[i] & 1;
  const molan::Bytes bmp = molan::qrPictureBmp(dark, modules, molan::kShareQrSide, *placement);
  std::ofstream out(argv[2], std::ios::binary);
  out.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
  if (!out) {
    std::fprintf(stderr, "make_share_qr: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}

#include "server/picture_header.h"

#include <algorithm>
#include <limits>

namespace molan::server {
namespace {

// Bounds-checked little- and big-endian reads; `ok` turns false past the end.
class Reader {
 public:
  explicit Reader(BytesView b) : b_(b) {}
  bool ok() const { return ok_; }
  size_t size() const { return b_.size(); }
  uint32_t byte(size_t at) {
    if (at >= b_.size()) {
      ok_ = false;
      return 0;
    }
    return static_cast<unsigned char>(b_[at]);
  }
  uint32_t le16(size_t at) { return byte(at) | byte(at + 1) << 8; }
  uint32_t be16(size_t at) { return byte(at) << 8 | byte(at + 1); }
  uint32_t le24(size_t at) { return le16(at) | byte(at + 2) << 16; }
  uint32_t le32(size_t at) { return le16(at) | le16(at + 2) << 16; }
  uint32_t be32(size_t at) { return be16(at) << 16 | be16(at + 2); }
  bool startsWith(size_t at, BytesView text) const { return b_.size() >= at + text.size() && b_.substr(at, text.size()) == text; }

 private:
  BytesView b_;
  bool ok_ = true;
};

// w × h, saturated: a header may announce 2^32 - 1 pixels on each side.
int64_t area(int64_t w, int64_t h) {
  return w > std::numeric_limits<int64_t>::max() / h ? std::numeric_limits<int64_t>::max() : w * h;
}

std::optional<PictureHeader> sized(PictureFormat format, int64_t w, int64_t h, int64_t decoded = -1) {
  if (w <= 0 || h <= 0) return std::nullopt;
  return PictureHeader{format, w, h, decoded >= 0 ? decoded : area(w, h)};
}

std::optional<PictureHeader> png(Reader& r) {
  if (!r.startsWith(12, "IHDR")) return std::nullopt;
  const int64_t w = r.be32(16), h = r.be32(20);
  return r.ok() ? sized(PictureFormat::kPng, w, h) : std::nullopt;
}

std::optional<PictureHeader> bmp(Reader& r) {
  const uint32_t dib = r.le32(14);
  int64_t w = 0, h = 0;
  if (dib == 12) {
    w = r.le16(18);
    h = r.le16(20);
  } else if (dib >= 40) {
    w = static_cast<int32_t>(r.le32(18));
    h = static_cast<int32_t>(r.le32(22));
    if (h < 0) h = -h;  // top-down rows
  }
  return r.ok() ? sized(PictureFormat::kBmp, w, h) : std::nullopt;
}

// Walks the markers up to the first start-of-frame; nothing is decoded.
std::optional<PictureHeader> jpeg(Reader& r) {
  size_t at = 2;
  while (r.ok()) {
    if (r.byte(at) != 0xFF) return std::nullopt;
    const uint32_t marker = r.byte(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end or scan before any frame
    const uint32_t length = r.be16(at + 2);
    if (length < 2) return std::nullopt;
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      const int64_t h = r.be16(at + 5), w = r.be16(at + 7);
      return r.ok() ? sized(PictureFormat::kJpeg, w, h) : std::nullopt;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// The logical screen and every frame: the decoder unpacks them all.
std::optional<PictureHeader> gif(Reader& r) {
  const int64_t w = r.le16(6), h = r.le16(8);
  const uint32_t flags = r.byte(10);
  size_t at = 13 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
  int64_t width = w, height = h, frames = 0;
  auto skipSubBlocks = [&r, &at] {
    while (r.ok()) {
      const uint32_t n = r.byte(at++);
      if (n == 0) return;
      at += n;
    }
  };
  while (r.ok()) {
    const uint32_t block = r.byte(at++);
    if (block == 0x3B) break;  // trailer
    if (block == 0x21) {       // extension: label, then sub-blocks
      ++at;
      skipSubBlocks();
    } else if (block == 0x2C) {  // image descriptor
      const int64_t left = r.le16(at), top = r.le16(at + 2), fw = r.le16(at + 4), fh = r.le16(at + 6);
      const uint32_t local = r.byte(at + 8);
      at += 9 + ((local & 0x80) ? 3u << ((local & 7) + 1) : 0u);
      ++at;  // LZW minimum code size
      skipSubBlocks();
      width = std::max(width, left + fw);
      height = std::max(height, top + fh);
      frames += fw * fh;
    } else {
      return std::nullopt;
    }
  }
  if (!r.ok() && frames == 0) return std::nullopt;  // cut short before any frame
  return sized(PictureFormat::kGif, width, height, std::max(frames, width * height));
}

// The first directory's ImageWidth (256) and ImageLength (257): the decoder
// reads the first page only.
std::optional<PictureHeader> tiff(Reader& r, bool little) {
  auto u16 = [&](size_t at) { return little ? r.le16(at) : r.be16(at); };
  auto u32 = [&](size_t at) { return little ? r.le32(at) : r.be32(at); };
  const size_t ifd = u32(4);
  const uint32_t count = u16(ifd);
  int64_t w = 0, h = 0;
  int widthTags = 0, lengthTags = 0;
  for (uint32_t i = 0; i < count && r.ok(); ++i) {
    const size_t entry = ifd + 2 + 12 * static_cast<size_t>(i);
    const uint32_t tag = u16(entry), type = u16(entry + 2);
    const int64_t value = type == 3 ? u16(entry + 8) : type == 4 ? u32(entry + 8) : 0;
    if (tag == 256) {
      w = value;
      ++widthTags;
    }
    if (tag == 257) {
      h = value;
      ++lengthTags;
    }
  }
  // A repeated width or length leaves the size to the decoder's choice of
  // entry, which may not be ours: such a directory is refused.
  if (widthTags > 1 || lengthTags > 1) return std::nullopt;
  return r.ok() ? sized(PictureFormat::kTiff, w, h) : std::nullopt;
}

std::optional<PictureHeader> webp(Reader& r) {
  int64_t w = 0, h = 0;
  if (r.startsWith(12, "VP8X")) {
    w = r.le24(24) + 1;
    h = r.le24(27) + 1;
  } else if (r.startsWith(12, "VP8L")) {
    if (r.byte(20) != 0x2F) return std::nullopt;
    const uint32_t bits = r.le32(21);
    w = (bits & 0x3FFF) + 1;
    h = ((bits >> 14) & 0x3FFF) + 1;
  } else if (r.startsWith(12, "VP8 ")) {
    if (r.byte(23) != 0x9D || r.byte(24) != 0x01 || r.byte(25) != 0x2A) return std::nullopt;
    w = r.le16(26) & 0x3FFF;
    h = r.le16(28) & 0x3FFF;
  } else {
    return std::nullopt;
  }
  return r.ok() ? sized(PictureFormat::kWebp, w, h) : std::nullopt;
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(BytesView picture) {
  Reader r(picture);
  if (r.startsWith(0, "\x89PNG\r\n\x1a\n")) return png(r);
  if (r.startsWith(0, "BM")) return bmp(r);
  if (r.startsWith(0, "\xFF\xD8")) return jpeg(r);
  if (r.startsWith(0, "GIF87a") || r.startsWith(0, "GIF89a")) return gif(r);
  if (r.startsWith(0, BytesView("II*\0", 4))) return tiff(r, true);
  if (r.startsWith(0, BytesView("MM\0*", 4))) return tiff(r, false);
  if (r.startsWith(0, "RIFF") && r.startsWith(8, "WEBP")) return webp(r);
  return std::nullopt;
}

}  // namespace molan::server

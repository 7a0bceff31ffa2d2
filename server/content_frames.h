#pragma once
// Reply frames of the service content commands, built from plain values so
// that their layout can be checked without a server.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "server/frame_stream.h"

namespace molan::server {

// "客户端最新版本：" + version directly before "是否强制更新：" + 是/否.
Bytes versionReply(BytesView version, bool forced);

// The whole download series for one file: preparation, one chunk per
// `chunkSize` bytes (the file name field last, right before the data; sizes
// as 32-bit little-endian), end. Nothing when the name is unusable: empty,
// holding a separator, a path character or a NUL, or found (followed by the
// separator) before its own field in a chunk, where the client would cut the
// data at the wrong place; or when the file is too large for the size field.
std::optional<std::vector<Bytes>> downloadReplies(BytesView fileName, BytesView content, size_t chunkSize);

// The same series made one frame at a time over a shared copy of the file,
// so many downloads of one release hold the file once and each only the
// frame being sent. Nothing in the cases downloadReplies refuses.
class DownloadSeries final : public FrameStream {
 public:
  static std::unique_ptr<DownloadSeries> make(BytesView fileName, std::shared_ptr<const Bytes> content,
                                              size_t chunkSize);
  std::optional<Bytes> next() override;

 private:
  DownloadSeries() = default;
  enum class Stage { kPrepare, kChunks, kEnd, kDone };
  Bytes fileName_;
  std::shared_ptr<const Bytes> content_;
  size_t chunkSize_ = 1;
  Bytes head_;  // every chunk's fields before the data
  size_t at_ = 0;
  Stage stage_ = Stage::kPrepare;
};

// A release version as published: four decimal numbers 0..65535 joined by
// dots (a.b.c.d, the four parts of an executable's FileVersion), no leading
// zeros, no signs or blanks.
bool isReleaseVersion(std::string_view version);

// The announcement reply: status, then the text with no separator after it.
// The text loses NUL bytes and separators (the client shows only what follows
// the last separator) and gets CR LF line ends.
Bytes announcementReply(BytesView gbkText);

}  // namespace molan::server

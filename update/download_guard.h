#pragma once
// What the download-reply handler accepts of one transfer. The preparation
// reply announces a file name and size; every chunk and the end must name the
// same file, chunks may not make it longer than announced, and the name must
// be a bare executable name (isAcceptableClientName). Used by the network
// thread alone: replies are handled one at a time.
#include <cstdint>

#include "base/bytes.h"

namespace molan {

class DownloadGuard {
 public:
  // A preparation reply: true when the name may be created and the size is
  // not negative; the transfer then begins afresh. False refuses the whole
  // transfer until the next acceptable preparation.
  bool begin(BytesView name, int32_t size, BytesView ownName);
  // A chunk of `chunkSize` bytes for `name`, announcing `size`, to be
  // appended to a file now `lengthNow` bytes long.
  bool acceptChunk(BytesView name, int32_t size, uint64_t lengthNow, uint64_t chunkSize) const;
  // The end reply names the announced file.
  bool acceptEnd(BytesView name) const;
  // Forgets the transfer (after a refusal).
  void reset();

  bool active() const { return active_; }
  const Bytes& fileName() const { return name_; }
  int32_t fileSize() const { return size_; }

 private:
  bool active_ = false;
  Bytes name_;
  int32_t size_ = 0;
};

}  // namespace molan

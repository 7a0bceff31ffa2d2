#include "update/download_guard.h"

#include "update/update_reply.h"

namespace molan {

bool DownloadGuard::begin(BytesView name, int32_t size, BytesView ownName) {
  reset();
  if (size < 0 || !isAcceptableClientName(name, ownName)) return false;
  active_ = true;
  name_ = Bytes(name);
  size_ = size;
  return true;
}

bool DownloadGuard::acceptChunk(BytesView name, int32_t size, uint64_t lengthNow, uint64_t chunkSize) const {
  if (!active_ || name != name_ || size != size_) return false;
  return lengthNow <= static_cast<uint64_t>(size_) && chunkSize <= static_cast<uint64_t>(size_) - lengthNow;
}

bool DownloadGuard::acceptEnd(BytesView name) const { return active_ && name == name_; }

void DownloadGuard::reset() {
  active_ = false;
  name_.clear();
  size_ = 0;
}

}  // namespace molan

#pragma once
// A reply whose frames are made on demand: the event loop asks for the next
// frame only when the connection's output has drained, so a long reply (the
// client download) never sits whole in memory. Used on the event loop only.
#include <optional>

#include "base/bytes.h"

namespace molan::server {

class FrameStream {
 public:
  virtual ~FrameStream() = default;
  // The next plain frame, or nothing once the series is complete.
  virtual std::optional<Bytes> next() = 0;
};

}  // namespace molan::server

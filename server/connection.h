#pragma once
// The event loop's record of one client connection: its pack decoder, the
// replies it owes in request order and the bytes waiting to be written.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "link/frame.h"
#include "netlib/pack_codec.h"
#include "server/frame_stream.h"

namespace molan::server {

// One request that has been read and not yet answered on the wire.
struct PendingReply {
  uint64_t seq = 0;
  bool done = false;
  bool pooled = false;  // went to a worker pool: counts in Connection::pooledJobs until done
  bool download = false;  // 取新版本客户端: at most one in flight per connection
  Bytes command;  // GBK, for the log
  Bytes status;
  std::vector<Bytes> frames;
  std::unique_ptr<FrameStream> stream;  // the rest of the reply, made while the output is below kStreamLowWater
  std::chrono::steady_clock::time_point received;
};

struct Connection {
  using Clock = std::chrono::steady_clock;
  Connection(uint64_t id_, int fd_, uint32_t address_, Clock::time_point now)
      : id(id_), fd(fd_), address(address_), decoder(kMaxPackSize), lastActive(now) {}

  uint64_t id;
  int fd;
  uint32_t address;  // the peer's IPv4 address, network order
  PackDecoder decoder;
  Clock::time_point lastActive;  // last byte received or reply finished
  Clock::time_point packSince;   // the pack under way began, or the last one was completed
  size_t pooledJobs = 0;         // account requests and recognitions queued or running
  std::deque<PendingReply> pending;  // front = oldest request
  uint64_t nextSeq = 0;
  Bytes out;           // packed cipher bytes not yet written
  size_t outSent = 0;  // bytes of `out` already written
  bool reading = true; // EPOLLIN wanted
  bool writing = false; // EPOLLOUT registered
  bool closing = false;

  size_t unsent() const { return out.size() - outSent; }
  // Nothing owed, nothing to write, no pack half-read.
  bool idle() const { return pending.empty() && unsent() == 0 && !decoder.midPack(); }
};

// A connection stops reading while it owes this many replies or has this
// much unsent output, so one client cannot pile up work or memory.
inline constexpr size_t kMaxPendingReplies = 16;
inline constexpr size_t kMaxUnsentBytes = 16 * 1024 * 1024;
// A streamed reply gets its next frame only while less than this is unsent,
// so a download holds about one chunk per connection, however slow the reader.
inline constexpr size_t kStreamLowWater = 256 * 1024;

}  // namespace molan::server

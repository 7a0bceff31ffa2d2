#pragma once
// ReplyMailbox: the name of the last reply a handler finished with. Written by
// reply handlers (network thread) and by senders clearing it (window thread),
// read by the waiter. Every access is a whole-value operation under one lock.
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "base/bytes.h"

namespace molan {

class ReplyMailbox {
 public:
  Bytes get() const;
  bool holds(BytesView name) const;
  // Sets the reply name and wakes a waiting sender.
  void set(BytesView name);
  // Every set is numbered. A wait notes the number when it starts and asks
  // whether its reply was set since, so that a sender nested in it (in a
  // window the user opened during the wait) clearing the mailbox after its
  // own reply does not take the outer wait's reply away. The last
  // kRememberedSets names are kept.
  static constexpr size_t kRememberedSets = 64;
  uint64_t sets() const;
  bool setSince(uint64_t sets, BytesView name) const;
  void clear() { set({}); }
  // Called after every write, outside the lock: the Win32 layer signals the
  // event its waiter sleeps on. Set once, before the link starts.
  void setWakeUp(std::function<void()> wakeUp);

 private:
  mutable std::mutex mutex_;
  Bytes name_;
  uint64_t sets_ = 0;
  std::deque<Bytes> recent_;  // the names of the last sets (a clear sets ""), newest last
  std::function<void()> wakeUp_;
};

// The process-wide mailbox.
ReplyMailbox& replyMailbox();

}  // namespace molan

#include "link/reply_waiter.h"

#include <algorithm>

namespace molan {
namespace {

WaitPlatform* gPlatform = nullptr;
uint32_t gPollUnitMs = 16;

// Sleeps in slices no longer than this, so a clock that jumps (or an event
// that is lost) never makes a wait overshoot its bound by much.
constexpr uint64_t kMaxSliceMs = 50;

// Waits running now; waits run on the window thread alone.
int gWaitDepth = 0;

struct WaitDepth {
  WaitDepth() { ++gWaitDepth; }
  ~WaitDepth() { --gWaitDepth; }
  WaitDepth(const WaitDepth&) = delete;
  WaitDepth& operator=(const WaitDepth&) = delete;
};

bool platformQuitting() { return gPlatform != nullptr && gPlatform->quitting(); }

}  // namespace

void ReplyWaiter::setPlatform(WaitPlatform* platform, uint32_t pollUnitMs) {
  gPlatform = platform;
  gPollUnitMs = pollUnitMs;
  setQuittingCheck(&platformQuitting);
}

bool ReplyWaiter::wait(BytesView expected, int polls) {
  if (gPlatform == nullptr) return replyMailbox().holds(expected);
  return wait(replyMailbox(), *gPlatform, gPollUnitMs, expected, polls);
}

bool ReplyWaiter::wait(ReplyMailbox& mailbox, WaitPlatform& platform, uint32_t pollUnitMs,
                       BytesView expected, int polls) {
  if (polls <= 0) return false;
  if (mailbox.holds(expected)) return true;
  const WaitDepth depth;
  const uint64_t deadline = platform.nowMs() + static_cast<uint64_t>(polls) * pollUnitMs;
  while (true) {
    platform.processEvents();
    if (mailbox.holds(expected)) return true;
    if (platform.quitting()) return false;
    const uint64_t now = platform.nowMs();
    if (now >= deadline) return false;
    platform.sleepUntilActivity(static_cast<uint32_t>(std::min(deadline - now, kMaxSliceMs)));
    if (platform.nowMs() >= deadline) return false;
    if (mailbox.holds(expected)) return true;
  }
}

bool ReplyWaiter::waiting() { return gWaitDepth > 0; }

void DelayWithEvents(int ms) {
  if (gPlatform != nullptr) DelayWithEvents(*gPlatform, ms);
}

void DelayWithEvents(WaitPlatform& platform, int ms) {
  if (ms <= 0) return;
  const uint64_t deadline = platform.nowMs() + static_cast<uint64_t>(ms);
  while (true) {
    platform.processEvents();
    if (platform.quitting()) return;
    const uint64_t now = platform.nowMs();
    if (now >= deadline) return;
    platform.sleepUntilActivity(static_cast<uint32_t>(std::min(deadline - now, kMaxSliceMs)));
  }
}


}  // namespace molan

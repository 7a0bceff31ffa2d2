#include "link/reply_waiter.h"

#include <algorithm>
#include <deque>

namespace molan {
namespace {

WaitPlatform* gPlatform = nullptr;
uint32_t gPollUnitMs = 16;

// Sleeps in slices no longer than this, so a clock that jumps (or an event
// that is lost) never makes a wait overshoot its bound by much.
constexpr uint64_t kMaxSliceMs = 50;

// Waits running now; waits run on the window thread alone.
int gWaitDepth = 0;

// Requests asked for while a wait ran, and whether a run of them is posted.
// Window thread only.
std::deque<std::function<void()>> gDeferred;
bool gRunPosted = false;

void runDeferred(WaitPlatform& platform);

void postDeferred(WaitPlatform& platform) {
  if (gRunPosted || gDeferred.empty()) return;
  gRunPosted = true;
  platform.runLater([&platform] { runDeferred(platform); });
}

// At the end of the outermost wait or hold.
void leaveDepth(WaitPlatform* platform) {
  if (--gWaitDepth > 0) return;
  if (platform) {
    postDeferred(*platform);
    return;
  }
  while (!gDeferred.empty() && gWaitDepth == 0) {  // no message loop to post to
    std::function<void()> next = std::move(gDeferred.front());
    gDeferred.pop_front();
    next();
  }
}

// Runs the deferred requests in order while no wait runs; a request that
// waits posts the rest again when its wait ends.
void runDeferred(WaitPlatform& platform) {
  gRunPosted = false;
  while (!gDeferred.empty() && gWaitDepth == 0) {
    if (platform.quitting()) {
      gDeferred.clear();
      return;
    }
    std::function<void()> next = std::move(gDeferred.front());
    gDeferred.pop_front();
    next();
  }
}

class WaitDepth {
 public:
  explicit WaitDepth(WaitPlatform& platform) : platform_(platform) { ++gWaitDepth; }
  ~WaitDepth() { leaveDepth(&platform_); }
  WaitDepth(const WaitDepth&) = delete;
  WaitDepth& operator=(const WaitDepth&) = delete;

 private:
  WaitPlatform& platform_;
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
  const WaitDepth depth(platform);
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

void ReplyWaiter::request(std::function<void()> exchange) {
  if (gWaitDepth == 0) {
    exchange();
    return;
  }
  gDeferred.push_back(std::move(exchange));
}

size_t ReplyWaiter::deferredRequests() { return gDeferred.size(); }

ReplyWaiter::Hold::Hold() { ++gWaitDepth; }
ReplyWaiter::Hold::~Hold() { leaveDepth(gPlatform); }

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

#include "link/reply_waiter.h"

#include <algorithm>
#include <deque>
#include <vector>

namespace molan {
namespace {

WaitPlatform* gPlatform = nullptr;
uint32_t gPollUnitMs = 16;

// Sleeps in slices no longer than this, so a clock that jumps (or an event
// that is lost) never makes a wait overshoot its bound by much.
constexpr uint64_t kMaxSliceMs = 50;

// What runs on the window thread's stack, innermost last: reply waits and
// holds, during which requests are deferred, and modal loops of windows the
// user opened (perhaps from inside a wait), in which requests run at once.
// Window thread only.
enum class Frame { Wait, Hold, Modal };
std::vector<Frame> gFrames;

bool deferring() { return !gFrames.empty() && gFrames.back() != Frame::Modal; }

// Requests asked for while a wait ran, and whether a run of them is posted.
// Window thread only.
std::deque<std::function<void()>> gDeferred;
bool gRunPosted = false;

void runDeferred(WaitPlatform* platform);

void postDeferred(WaitPlatform* platform) {
  if (gRunPosted || gDeferred.empty()) return;
  if (!platform) {  // no message loop to post to
    runDeferred(nullptr);
    return;
  }
  gRunPosted = true;
  platform->runLater([platform] { runDeferred(platform); });
}

// Runs the deferred requests in order while none is to be deferred; a request
// that waits posts the rest again when its wait ends.
void runDeferred(WaitPlatform* platform) {
  gRunPosted = false;
  while (!gDeferred.empty() && !deferring()) {
    if (platform && platform->quitting()) {
      gDeferred.clear();
      return;
    }
    std::function<void()> next = std::move(gDeferred.front());
    gDeferred.pop_front();
    next();
  }
}

// Ends the innermost frame; when requests are no longer deferred, the
// deferred ones are posted to run.
void leaveFrame(WaitPlatform* platform) {
  gFrames.pop_back();
  if (!deferring()) postDeferred(platform);
}

// A wait's frame for its lifetime.
class FrameScope {
 public:
  FrameScope(Frame frame, WaitPlatform* platform) : platform_(platform) { gFrames.push_back(frame); }
  ~FrameScope() { leaveFrame(platform_); }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  WaitPlatform* platform_;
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
  const FrameScope frame(Frame::Wait, &platform);
  const uint64_t since = mailbox.sets();
  const auto arrived = [&] { return mailbox.holds(expected) || mailbox.setSince(since, expected); };
  const uint64_t deadline = platform.nowMs() + static_cast<uint64_t>(polls) * pollUnitMs;
  while (true) {
    platform.processEvents();
    if (arrived()) return true;
    if (platform.quitting()) return false;
    const uint64_t now = platform.nowMs();
    if (now >= deadline) return false;
    platform.sleepUntilActivity(static_cast<uint32_t>(std::min(deadline - now, kMaxSliceMs)));
    if (platform.nowMs() >= deadline) return false;
    if (arrived()) return true;
  }
}

bool ReplyWaiter::waiting() {
  return std::any_of(gFrames.begin(), gFrames.end(), [](Frame f) { return f != Frame::Modal; });
}

void ReplyWaiter::request(std::function<void()> exchange) {
  if (!deferring()) {
    exchange();
    return;
  }
  gDeferred.push_back(std::move(exchange));
}

size_t ReplyWaiter::deferredRequests() { return gDeferred.size(); }

ReplyWaiter::Hold::Hold() { gFrames.push_back(Frame::Hold); }
ReplyWaiter::Hold::~Hold() { leaveFrame(gPlatform); }

ReplyWaiter::ModalLoop::ModalLoop() { gFrames.push_back(Frame::Modal); }
ReplyWaiter::ModalLoop::~ModalLoop() { leaveFrame(gPlatform); }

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

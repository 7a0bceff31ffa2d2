#pragma once
// The bounded wait for a named reply. A sender waits on the window thread and
// keeps window events flowing, but sleeps between looks at the mailbox instead
// of spinning: it wakes when a window event arrives or the mailbox is written.
// One poll stands for `pollUnitMs` of waiting (16 ms in the shipped build), so
// 5000 polls bound the wait at about 80 s and 10000 at about 160 s.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/bytes.h"
#include "base/quitting.h"
#include "link/reply_mailbox.h"

namespace molan {

// What the waiter needs of the platform; the Win32 layer implements it with
// GetTickCount64 and MsgWaitForMultipleObjects, tests with a fake clock.
class WaitPlatform {
 public:
  virtual ~WaitPlatform() = default;
  virtual uint64_t nowMs() = 0;
  // Runs every pending window event.
  virtual void processEvents() = 0;
  // Sleeps until a window event is pending, the mailbox was written, or `ms`
  // milliseconds have passed, whichever comes first.
  virtual void sleepUntilActivity(uint32_t ms) = 0;
  // True once processEvents has met the program's quit request (the main
  // window was closed during a wait). The request stays queued for the
  // message loop that owns it; from then on processEvents runs nothing.
  virtual bool quitting() = 0;
  // Runs `work` on the window thread once the code running now has returned
  // to its message loop (the Win32 layer posts it to the window thread).
  virtual void runLater(std::function<void()> work) = 0;
};

class ReplyWaiter {
 public:
  // Process-wide set-up, done once at start by the Win32 layer.
  static void setPlatform(WaitPlatform* platform, uint32_t pollUnitMs);

  // True as soon as the mailbox holds `expected`; false once `polls` poll
  // units have passed without it. There is no last look after the bound.
  // Also false, at once, when the program is quitting: the sender's windows
  // are gone and the quit must reach the outer message loop.
  static bool wait(BytesView expected, int polls);
  static bool wait(ReplyMailbox& mailbox, WaitPlatform& platform, uint32_t pollUnitMs,
                   BytesView expected, int polls);

  // True while a wait or a Hold runs on the window thread (also while window
  // events are processed inside it).
  static bool waiting();

  // Every sender asks through here for its request: the send, the wait and
  // what it does with the reply. It runs at once when no wait runs. Asked
  // for while one runs (by a click, a menu item or a timer handled by the
  // wait's own event pass), it runs once that wait has ended and its sender
  // has returned to the message loop, in the order asked: a second wait
  // nested in the first would take the one mailbox from it. Deferred
  // requests are dropped when the program is quitting.
  static void request(std::function<void()> exchange);
  // How many requests wait for a wait to end (for tests).
  static size_t deferredRequests();

  // While a Hold lives, requests are deferred as during a wait. For modal
  // loops the program does not own, such as a popup menu's: a timer handled
  // inside one would otherwise run a reply wait there, and the wait's own
  // message pump would take the input meant for the menu.
  class Hold {
   public:
    Hold();
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
  };
  // While a ModalLoop lives (a modal window's message loop, which may have
  // been opened from inside a wait), requests asked for in it run at once:
  // the wait it is nested in cannot end before the window closes. That wait
  // still gets its reply: a wait counts its reply once set, even when a
  // nested sender clears the mailbox before the wait looks again.
  class ModalLoop {
   public:
    ModalLoop();
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;
  };
};

// Processes window events for `ms` milliseconds (nothing when ms <= 0);
// returns early when the program is quitting.
void DelayWithEvents(int ms);
void DelayWithEvents(WaitPlatform& platform, int ms);


}  // namespace molan

#include "link/reply_waiter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace molan {
namespace {

// A fake clock: sleeping advances time; scheduled actions run when their time
// comes (as a reply handler on the other thread would).
class FakePlatform : public WaitPlatform {
 public:
  uint64_t nowMs() override { return now; }
  void processEvents() override { ++eventPasses; }
  void sleepUntilActivity(uint32_t ms) override {
    ++sleeps;
    const uint64_t until = now + ms;
    auto it = actions.begin();
    if (it != actions.end() && it->first <= until) {
      now = std::max(now, it->first);
      auto fn = it->second;
      actions.erase(it);
      fn();
      return;
    }
    now = until;
  }
  bool quitting() override { return quit; }
  void runLater(std::function<void()> work) override { later.push_back(std::move(work)); }
  // What the message loop does once the running code has returned to it.
  void returnToMessageLoop() {
    while (!later.empty()) {
      auto work = std::move(later.front());
      later.erase(later.begin());
      work();
    }
  }
  uint64_t now = 1000;
  int eventPasses = 0;
  int sleeps = 0;
  bool quit = false;
  std::multimap<uint64_t, std::function<void()>> actions;
  std::vector<std::function<void()>> later;
};

// A sender as the features write one: sends (logged), waits for its reply,
// which the server gives `replyAfterMs` later, and clears the mailbox.
std::function<void()> exchange(FakePlatform& p, ReplyMailbox& mailbox, std::vector<Bytes>& log, BytesView command,
                               uint64_t replyAfterMs) {
  return [&p, &mailbox, &log, command = Bytes(command), replyAfterMs] {
    const Bytes reply = command + "返回";
    log.push_back("send " + command);
    p.actions.emplace(p.now + replyAfterMs, [&mailbox, reply] { mailbox.set(reply); });
    log.push_back((ReplyWaiter::wait(mailbox, p, 16, reply, 5000) ? "got " : "missed ") + reply);
    mailbox.clear();
  };
}

TEST(ReplyWaiter, ReturnsAtOnceWhenTheMailboxAlreadyMatches) {
  ReplyMailbox mailbox;
  FakePlatform p;
  mailbox.set("登录返回");
  EXPECT_TRUE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_EQ(p.sleeps, 0);
  EXPECT_EQ(p.now, 1000u);
}

TEST(ReplyWaiter, WaitingOnlyWhileAWaitRuns) {
  ReplyMailbox mailbox;
  FakePlatform p;
  bool seenInside = false;
  p.actions.emplace(1100, [&] {
    seenInside = ReplyWaiter::waiting();
    mailbox.set("登录返回");
  });
  EXPECT_FALSE(ReplyWaiter::waiting());
  EXPECT_TRUE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_TRUE(seenInside);
  EXPECT_FALSE(ReplyWaiter::waiting());
  mailbox.clear();
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 10));
  EXPECT_FALSE(ReplyWaiter::waiting());
}

TEST(ReplyWaiter, FalseAfterTheWholeBound) {
  ReplyMailbox mailbox;
  FakePlatform p;
  mailbox.set("取公告返回");  // another reply's name does not end the wait
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_EQ(p.now, 1000u + 5000u * 16u);
  p.now = 0;
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 10000));
  EXPECT_EQ(p.now, 160000u);
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 0));
}

TEST(ReplyWaiter, WakesWhenTheReplyArrivesAndKeepsEventsFlowing) {
  ReplyMailbox mailbox;
  FakePlatform p;
  p.actions.emplace(1000 + 2345, [&] { mailbox.set("登录返回"); });
  EXPECT_TRUE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_EQ(p.now, 3345u);
  EXPECT_GT(p.eventPasses, 0);
  EXPECT_LT(p.sleeps, 100);  // slices of up to 50 ms, not 1-ms spins
}

TEST(ReplyWaiter, LateReplyStaysInTheMailboxForTheNextWait) {
  ReplyMailbox mailbox;
  FakePlatform p;
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 1, "登录返回", 100));
  mailbox.clear();
  mailbox.set("登录返回");  // arrives after the sender gave up
  EXPECT_EQ(mailbox.get(), "登录返回");
  const uint64_t before = p.now;
  EXPECT_TRUE(ReplyWaiter::wait(mailbox, p, 1, "登录返回", 100));
  EXPECT_EQ(p.now, before);
}

TEST(ReplyWaiter, EndsAtOnceWhenTheProgramIsQuitting) {
  ReplyMailbox mailbox;
  FakePlatform p;
  // The main window is closed while the sender waits: the event pass that
  // meets the quit request ends the wait without the bound running out.
  p.actions.emplace(1000 + 500, [&] { p.quit = true; });
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_LE(p.now, 1000u + 500u);
  const int sleeps = p.sleeps;
  EXPECT_FALSE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));
  EXPECT_EQ(p.sleeps, sleeps);  // a later wait does not sleep either
  mailbox.set("登录返回");
  EXPECT_TRUE(ReplyWaiter::wait(mailbox, p, 16, "登录返回", 5000));  // a reply already there still counts
}

TEST(ReplyWaiter, ARequestAskedForWhileNoWaitRunsRunsAtOnce) {
  ReplyMailbox mailbox;
  FakePlatform p;
  std::vector<Bytes> log;
  ReplyWaiter::request(exchange(p, mailbox, log, "取公告", 100));
  EXPECT_EQ(log, (std::vector<Bytes>{"send 取公告", "got 取公告返回"}));
  EXPECT_TRUE(p.later.empty());
}

// Two requests of different kinds: the announcement is asked for (a menu
// click handled inside the wait) while a recognition waits for its reply. It
// is sent once the recognition's sender is done, and both get their replies;
// run nested, the announcement's wait would have taken the mailbox and the
// recognition's reply would have counted as missing.
TEST(ReplyWaiter, ARequestAskedForDuringAWaitRunsWhenThatWaitHasEnded) {
  ReplyMailbox mailbox;
  FakePlatform p;
  std::vector<Bytes> log;
  p.actions.emplace(1200, [&] { ReplyWaiter::request(exchange(p, mailbox, log, "取公告", 100)); });
  ReplyWaiter::request(exchange(p, mailbox, log, "通用文字识别_标准", 500));
  EXPECT_EQ(log, (std::vector<Bytes>{"send 通用文字识别_标准", "got 通用文字识别_标准返回"}));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 1u);
  ASSERT_EQ(p.later.size(), 1u);
  p.returnToMessageLoop();
  EXPECT_EQ(log, (std::vector<Bytes>{"send 通用文字识别_标准", "got 通用文字识别_标准返回", "send 取公告",
                                     "got 取公告返回"}));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 0u);
}

// Requests asked for during the deferred one's own wait queue up again and
// run after it, in the order asked.
TEST(ReplyWaiter, DeferredRequestsRunInOrderAndAgainAfterTheirOwnWaits) {
  ReplyMailbox mailbox;
  FakePlatform p;
  std::vector<Bytes> log;
  p.actions.emplace(1100, [&] { ReplyWaiter::request(exchange(p, mailbox, log, "取公告", 300)); });
  p.actions.emplace(1150, [&] { ReplyWaiter::request(exchange(p, mailbox, log, "反馈留言", 100)); });
  ReplyWaiter::request(exchange(p, mailbox, log, "登录", 200));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 2u);
  p.actions.emplace(p.now + 50, [&] { ReplyWaiter::request(exchange(p, mailbox, log, "取推送版本号", 100)); });
  p.returnToMessageLoop();
  EXPECT_EQ(log, (std::vector<Bytes>{"send 登录", "got 登录返回", "send 取公告", "got 取公告返回", "send 反馈留言",
                                     "got 反馈留言返回", "send 取推送版本号", "got 取推送版本号返回"}));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 0u);
}

TEST(ReplyWaiter, DeferredRequestsAreDroppedWhenTheProgramIsQuitting) {
  ReplyMailbox mailbox;
  FakePlatform p;
  std::vector<Bytes> log;
  p.actions.emplace(1100, [&] { ReplyWaiter::request(exchange(p, mailbox, log, "取公告", 100)); });
  p.actions.emplace(1200, [&] { p.quit = true; });
  ReplyWaiter::request(exchange(p, mailbox, log, "登录", 500));
  p.returnToMessageLoop();
  EXPECT_EQ(log, (std::vector<Bytes>{"send 登录", "missed 登录返回"}));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 0u);
}

// A timer inside a popup menu's loop asks for a request: it runs once the
// menu has closed and the program is back in its message loop.
TEST(ReplyWaiter, ARequestAskedForDuringAHoldRunsAfterIt) {
  ReplyMailbox mailbox;
  FakePlatform p;
  ReplyWaiter::setPlatform(&p, 16);
  std::vector<Bytes> log;
  {
    const ReplyWaiter::Hold menu;
    EXPECT_TRUE(ReplyWaiter::waiting());
    ReplyWaiter::request(exchange(p, mailbox, log, "取推送版本号", 100));
    EXPECT_TRUE(log.empty());
  }
  EXPECT_TRUE(log.empty());
  p.returnToMessageLoop();
  EXPECT_EQ(log, (std::vector<Bytes>{"send 取推送版本号", "got 取推送版本号返回"}));
  ReplyWaiter::setPlatform(nullptr, 16);
}

// The user opens a modal window while the start-up check waits and logs in
// from it: the login cannot wait for the check's wait to end (that wait is
// below the window's loop on the stack), so it runs at once. Its reply
// arrives after the check's, and its sender clears the mailbox: the check's
// wait still counts its reply when it looks again.
TEST(ReplyWaiter, ARequestInAModalLoopInsideAWaitRunsAtOnceAndBothGetTheirReplies) {
  ReplyMailbox mailbox;
  FakePlatform p;
  std::vector<Bytes> log;
  p.actions.emplace(1100, [&] {
    const ReplyWaiter::ModalLoop loginWindow;
    ReplyWaiter::request(exchange(p, mailbox, log, "登录", 600));
  });
  ReplyWaiter::request(exchange(p, mailbox, log, "取推送版本号", 400));
  EXPECT_EQ(log, (std::vector<Bytes>{"send 取推送版本号", "send 登录", "got 登录返回", "got 取推送版本号返回"}));
  EXPECT_EQ(ReplyWaiter::deferredRequests(), 0u);
  EXPECT_TRUE(p.later.empty());
}

TEST(ReplyMailbox, ASetIsRememberedPastLaterSetsAndClears) {
  ReplyMailbox mailbox;
  const uint64_t start = mailbox.sets();
  EXPECT_FALSE(mailbox.setSince(start, "取公告返回"));
  mailbox.set("取公告返回");
  mailbox.set("登录返回");
  mailbox.clear();
  EXPECT_TRUE(mailbox.setSince(start, "取公告返回"));
  EXPECT_TRUE(mailbox.setSince(start, "登录返回"));
  const uint64_t later = mailbox.sets();
  EXPECT_FALSE(mailbox.setSince(later, "取公告返回"));  // only sets after the number count
  for (size_t i = 0; i < ReplyMailbox::kRememberedSets; ++i) mailbox.set("反馈留言返回");
  EXPECT_FALSE(mailbox.setSince(start, "取公告返回"));  // pushed out of what is kept
  EXPECT_TRUE(mailbox.setSince(start, "反馈留言返回"));
}

TEST(ReplyMailbox, WakeUpRunsOnEveryWrite) {
  ReplyMailbox mailbox;
  int wakes = 0;
  mailbox.setWakeUp([&] { ++wakes; });
  mailbox.set("a");
  mailbox.clear();
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(mailbox.get(), "");
}

TEST(DelayWithEvents, WaitsTheTimeAndProcessesEvents) {
  FakePlatform p;
  DelayWithEvents(p, 0);
  DelayWithEvents(p, -3);
  EXPECT_EQ(p.now, 1000u);
  EXPECT_EQ(p.eventPasses, 0);
  DelayWithEvents(p, 100);
  EXPECT_EQ(p.now, 1100u);
  EXPECT_GT(p.eventPasses, 1);
  p.actions.emplace(1100 + 30, [&] { p.quit = true; });
  DelayWithEvents(p, 10000);
  EXPECT_LE(p.now, 1100u + 30u);
}

}  // namespace
}  // namespace molan

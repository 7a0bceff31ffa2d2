#include "account/account_panel_logic.h"

#include <gtest/gtest.h>

#include <functional>

namespace molan {
namespace {

// Main window at 100,50; account box at 928,28, 32 high; picture 24 and
// label 64 (abc12345) wide.
const AccountBoxPlace kBox{100, 50, 928, 28, 32, 24, 64};

TEST(AccountPanelGeometry, PanelHangsEightPixelsUnderTheBox) {
  const AccountPanelGeometry g = accountPanelGeometry(kBox, 8);
  EXPECT_EQ(g.panel.left, 1028);
  EXPECT_EQ(g.panel.top, 50 + 28 + 32 + 8);
  EXPECT_EQ(g.panel.right, 1028 + 160);
  EXPECT_EQ(g.panel.bottom, 118 + 168);
  EXPECT_EQ(g.accountBox.left, 1028);
  EXPECT_EQ(g.accountBox.top, 78);
  EXPECT_EQ(g.accountBox.right, 1028 + 24 + 64 + 8);
  EXPECT_EQ(g.accountBox.bottom, 110);
  EXPECT_EQ(g.accountLabelWidth, 64);
  EXPECT_EQ(accountPanelGeometry(kBox, 12).accountLabelWidth, 96);  // six Chinese characters
}

TEST(AccountPanelGeometry, EdgesAreInside) {
  const ScreenRect r{10, 20, 30, 40};
  struct Case {
    int x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true}, {30, 40, true},  {30, 20, true},  {10, 40, true}, {20, 30, true},
                        {9, 30, false}, {31, 30, false}, {20, 19, false}, {20, 41, false}};
  for (const Case& c : cases) EXPECT_EQ(containsInclusive(r, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(AccountPanelGeometry, BalanceText) {
  EXPECT_EQ(balanceText(120), "120");
  EXPECT_EQ(balanceText(0), "0");
  EXPECT_EQ(balanceText(-5), "-5");
}

// Runs both timers from the panel's opening at time 0 with the cursor at
// `cursor(t)`; gives the time (ms) of the close tick that closes the panel, or
// -1 when it is still open at `until`. A check and a close tick that fall on
// the same millisecond run close first (the later of the two orders).
int closingTime(const AccountPanelGeometry& g, const std::function<std::pair<int, int>(int)>& cursor, int until) {
  PanelWatch watch(g);
  for (int t = 1; t <= until; ++t) {
    if (t % static_cast<int>(kCloseCheckPeriodMs) == 0 && watch.closeOnTick()) return t;
    if (t % static_cast<int>(kCursorCheckPeriodMs) == 0) {
      const auto [x, y] = cursor(t);
      watch.onCursorCheck(x, y);
    }
  }
  return -1;
}

TEST(PanelWatch, StaysOpenWhileTheCursorCrossesTheGap) {
  const AccountPanelGeometry g = accountPanelGeometry(kBox, 8);
  // In the box, then across the 8-pixel gap between two checks, then in the panel.
  for (int crossAt = 0; crossAt < 3000; crossAt += 7) {
    constexpr int kCrossing = 60;
    if (crossAt / 300 != (crossAt + kCrossing) / 300) continue;  // a check would see the gap
    auto path = [&](int t) -> std::pair<int, int> {
      if (t < crossAt) return {1040, 90};
      if (t < crossAt + kCrossing) return {1040, 114};  // in the gap
      return {1040, 200};
    };
    EXPECT_EQ(closingTime(g, path, 6000), -1) << crossAt;
  }
}

TEST(PanelWatch, OnRightAndBottomEdgeCountsAsInside) {
  const AccountPanelGeometry g = accountPanelGeometry(kBox, 8);
  PanelWatch watch(g);
  watch.onCursorCheck(g.panel.right, g.panel.bottom);
  EXPECT_TRUE(watch.cursorInPanel());
  EXPECT_FALSE(watch.closeOnTick());
  watch.onCursorCheck(g.accountBox.right, g.accountBox.bottom);
  EXPECT_TRUE(watch.cursorInAccountBox());
  EXPECT_FALSE(watch.cursorInPanel());
  watch.onCursorCheck(g.panel.right + 1, g.panel.bottom);
  EXPECT_TRUE(watch.closeOnTick());
}

TEST(PanelWatch, ClosesWithinOneAndAThirdSecondsOfLeaving) {
  const AccountPanelGeometry g = accountPanelGeometry(kBox, 8);
  int longest = 0;
  for (int leaveAt = 1; leaveAt < 6000; ++leaveAt) {
    auto path = [&](int t) -> std::pair<int, int> { return t < leaveAt ? std::pair{1040, 200} : std::pair{10, 10}; };
    const int closed = closingTime(g, path, 12000);
    ASSERT_GT(closed, leaveAt) << leaveAt;  // never while the cursor is still inside
    longest = std::max(longest, closed - leaveAt);
  }
  EXPECT_LE(longest, 1333);
  EXPECT_GE(longest, 1000);  // the worst case really waits a close period and more
}

}  // namespace
}  // namespace molan

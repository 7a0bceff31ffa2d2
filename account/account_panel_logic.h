#pragma once
// AccountPanel's geometry and its closing rule, free of any window: where the
// panel goes under the title bar's account box, the two rectangles the cursor
// is tested against, and the two timers' decisions. All in screen pixels.
#include <cstddef>
#include <cstdint>

#include "base/bytes.h"

namespace molan {

inline constexpr int kAccountPanelWidth = 160;
inline constexpr int kAccountPanelHeight = 168;
inline constexpr int kAccountPanelGap = 8;            // under the account box
inline constexpr unsigned kCursorCheckPeriodMs = 300;  // 时钟_检查鼠标移出
inline constexpr unsigned kCloseCheckPeriodMs = 1000;  // 时钟_销毁窗口倒计时

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
// Edges included: a point on the right or bottom edge lies inside.
bool containsInclusive(const ScreenRect& r, int x, int y);

// The title bar's account box: MainWindow's screen position, the box's place
// in MainWindow, and the widths of its picture and label.
struct AccountBoxPlace {
  int mainLeft = 0, mainTop = 0;
  int boxLeft = 0, boxTop = 0, boxHeight = 0;
  int pictureWidth = 0, labelWidth = 0;
};

struct AccountPanelGeometry {
  ScreenRect panel;       // PanelRect: the panel's place, 8 px under the box
  ScreenRect accountBox;  // AccountBoxRect: picture, label and 8 px more
  int accountLabelWidth;  // the panel's 透明标签_账户: 8 px per byte of the name
};
AccountPanelGeometry accountPanelGeometry(const AccountBoxPlace& box, size_t accountBytes);

// The balance line: the balance in 眼泪 as a decimal number.
Bytes balanceText(int32_t balance);

// The two cursor flags. The 300-ms tick refreshes them from the cursor; the
// 1000-ms tick closes the panel when neither is set. Both start unset; the
// first cursor check (300 ms) always runs before the first close tick.
class PanelWatch {
 public:
  explicit PanelWatch(const AccountPanelGeometry& geometry) : geometry_(geometry) {}
  void onCursorCheck(int x, int y);
  bool closeOnTick() const { return !inPanel_ && !inAccountBox_; }
  bool cursorInPanel() const { return inPanel_; }
  bool cursorInAccountBox() const { return inAccountBox_; }

 private:
  AccountPanelGeometry geometry_;
  bool inPanel_ = false;
  bool inAccountBox_ = false;
};

}  // namespace molan

#include "account/account_panel_logic.h"

#include <string>

#include "account/account_box_layout.h"

namespace molan {

bool containsInclusive(const ScreenRect& r, int x, int y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

AccountPanelGeometry accountPanelGeometry(const AccountBoxPlace& box, size_t accountBytes) {
  AccountPanelGeometry g{};
  const int left = box.mainLeft + box.boxLeft;
  const int top = box.mainTop + box.boxTop;
  const int panelTop = top + box.boxHeight + kAccountPanelGap;
  g.panel = {left, panelTop, left + kAccountPanelWidth, panelTop + kAccountPanelHeight};
  g.accountBox = {left, top, left + box.pictureWidth + box.labelWidth + 8, top + box.boxHeight};
  g.accountLabelWidth = static_cast<int>(accountBytes) * kAccountLabelPixelsPerByte;
  return g;
}

Bytes balanceText(int32_t balance) { return std::to_string(balance); }

void PanelWatch::onCursorCheck(int x, int y) {
  inPanel_ = containsInclusive(geometry_.panel, x, y);
  inAccountBox_ = containsInclusive(geometry_.accountBox, x, y);
}

}  // namespace molan

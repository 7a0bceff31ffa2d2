// AccountPanel: control table, placement, the two timers and the two buttons.
// The rectangles and the closing rule are portable (account_panel_logic.h).
#include "account/account_panel_win.h"

#include <windows.h>
#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <array>
#include <optional>

#include "account/account_panel_logic.h"
#include "session/login_state.h"
#include "account/recovery_windows_win.h"
#include "base/control_names_win.h"
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "shell/buttons_win.h"
#include "shell/dialog_frame_win.h"
#include "shell/main_window_controls_win.h"
#include "shell/panel_win.h"

namespace molan::account {
namespace {

namespace theme = win::theme;

enum ControlId : int { kIdTop = 200, kIdAccount, kIdDrop, kIdBalance, kIdChangePassword, kIdLogOut };
constexpr UINT_PTR kCursorTimer = 1;  // 时钟_检查鼠标移出
constexpr UINT_PTR kCloseTimer = 2;   // 时钟_销毁窗口倒计时
constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kItem = kVisible | WS_TABSTOP | BS_OWNERDRAW;

constexpr std::array<win::ControlSpec, 6> kControls = {{
    {L"外形框_标题栏2", shell::kPanelClass, kVisible | WS_CLIPCHILDREN, 0, 0, 160, 88, L"", kIdTop},
    {L"透明标签_账户", WC_STATICW, kVisible | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 16, 16, 0, 24, L"", kIdAccount,
     L"外形框_标题栏2"},
    {L"图片框_水滴", WC_STATICW, kVisible | SS_OWNERDRAW | SS_NOTIFY, 8, 48, 24, 24, L"", kIdDrop, L"外形框_标题栏2"},
    {L"透明标签_水滴", WC_STATICW, kVisible | SS_LEFT | SS_CENTERIMAGE, 40, 49, 72, 24, L"0", kIdBalance,
     L"外形框_标题栏2"},
    {L"超级按钮_修改密码", WC_BUTTONW, kItem, 0, 88, 160, 40, L"修改密码                    ", kIdChangePassword},
    {L"超级按钮_退出登录", WC_BUTTONW, kItem, 0, 128, 160, 40, L"退出登录                    ", kIdLogOut},
}};

// Window thread only: the open panel and its cursor flags (PanelRect and
// AccountBoxRect are taken once, when the panel opens).
HWND gPanel = nullptr;
std::optional<PanelWatch> gWatch;
AccountPanelGeometry gGeometry{};

RECT placeIn(HWND control, HWND root) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, root, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Steps 2, 4 and 5 of opening: the panel's place and the two rectangles.
std::optional<AccountPanelGeometry> geometryUnder(HWND main) {
  const HWND box = win::findControlByName(main, L"外形框_账户");
  const HWND picture = win::findControlByName(main, L"图片框_账户");
  const HWND label = win::findControlByName(main, L"透明标签_账户");
  if (!box || !picture || !label) return std::nullopt;
  RECT mainRect{};
  GetWindowRect(main, &mainRect);
  const RECT b = placeIn(box, main);
  const RECT p = placeIn(picture, main);
  const RECT l = placeIn(label, main);
  const AccountBoxPlace place{mainRect.left, mainRect.top,    b.left, b.top, b.bottom - b.top,
                              p.right - p.left, l.right - l.left};
  return accountPanelGeometry(place, win::windowTextGbk(label).size());
}

POINT placePanel(HWND, SIZE) { return {gGeometry.panel.left, gGeometry.panel.top}; }

void addDropTooltip(HWND panel) {
  const HWND drop = shell::dialogControl(panel, kIdDrop);
  const HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                   0, 0, 0, 0, panel, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!tip) return;
  TOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = panel;
  tool.uId = reinterpret_cast<UINT_PTR>(drop);
  tool.lpszText = const_cast<wchar_t*>(L"眼泪");
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void onCreated(HWND panel) {
  gPanel = panel;
  shell::setPanelLook(shell::dialogControl(panel, kIdTop), theme::kPageBack, shell::kEdgeBottom);
  const HWND main = GetWindow(panel, GW_OWNER);
  const HWND titleLabel = main ? win::findControlByName(main, L"透明标签_账户") : nullptr;
  const HWND label = shell::dialogControl(panel, kIdAccount);
  const Bytes account = titleLabel ? win::windowTextGbk(titleLabel) : loginState().account;
  win::setWindowTextGbk(label, account);
  SetWindowPos(label, nullptr, 0, 0, gGeometry.accountLabelWidth, 24, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  win::setWindowTextGbk(shell::dialogControl(panel, kIdBalance), balanceText(loginState().balance));
  addDropTooltip(panel);
  gWatch.emplace(gGeometry);
  SetTimer(panel, kCursorTimer, kCursorCheckPeriodMs, nullptr);
  SetTimer(panel, kCloseTimer, kCloseCheckPeriodMs, nullptr);
}

void onTimer(HWND panel, UINT_PTR id) {
  if (!gWatch) return;
  if (id == kCursorTimer) {
    POINT cursor{};
    if (GetCursorPos(&cursor)) gWatch->onCursorCheck(cursor.x, cursor.y);
  } else if (id == kCloseTimer && gWatch->closeOnTick()) {
    shell::closeDialog(panel);
  }
}

// 修改密码 opens the security check once the panel's button press has ended
// and the panel has gone (a one-shot thread timer carries it there).
HWND gCheckOwner = nullptr;
void CALLBACK openCheckLater(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  openSecurityCheckWindow(gCheckOwner);
}

void onCommand(HWND panel, int id, int) {
  if (id != kIdLogOut && id != kIdChangePassword) return;
  const HWND main = GetWindow(panel, GW_OWNER);
  logOut(main);
  if (id == kIdChangePassword) {
    gCheckOwner = main;
    SetTimer(nullptr, 0, 0, openCheckLater);
  }
}

bool drawItem(HWND, const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  if (item.CtlID == kIdDrop) {
    FillRect(dc, &item.rcItem, shell::brushOf(theme::kPageBack));
    Gdiplus::Graphics g(dc);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    Gdiplus::GraphicsPath drop;
    drop.AddBezier(12.0f, 2.0f, 8.0f, 9.0f, 4.0f, 12.0f, 4.0f, 15.0f);
    drop.AddArc(4.0f, 7.0f, 16.0f, 16.0f, 180.0f, -180.0f);
    drop.AddBezier(20.0f, 15.0f, 20.0f, 12.0f, 16.0f, 9.0f, 12.0f, 2.0f);
    Gdiplus::SolidBrush water(Gdiplus::Color(255, 0, 136, 255));
    g.FillPath(&water, &drop);
    return true;
  }
  if (item.CtlID != kIdChangePassword && item.CtlID != kIdLogOut) return false;
  const bool hot = (item.itemState & ODS_SELECTED) || shell::isHot(item.hwndItem);
  FillRect(dc, &item.rcItem, shell::brushOf(hot ? theme::kHoverBack : theme::kWindowBack));
  wchar_t text[64] = {};
  GetWindowTextW(item.hwndItem, text, 64);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, hot ? theme::kAccent : theme::kText);
  const win::SelectObjectScope font(dc, theme::uiFont(15));
  RECT r = item.rcItem;
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  return true;
}

void onClosing(HWND panel) {
  KillTimer(panel, kCursorTimer);
  KillTimer(panel, kCloseTimer);
  gWatch.reset();
  if (gPanel == panel) gPanel = nullptr;
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated,
                                          .command = onCommand,
                                          .drawItem = drawItem,
                                          .timer = onTimer,
                                          .closing = onClosing,
                                          .place = placePanel};
constexpr shell::DialogSpec kSpec{kAccountPanelClass, L"账户", kAccountPanelWidth, kAccountPanelHeight,
                                  shell::kNoStrip, kControls, 0, false};

}  // namespace

HWND openAccountPanel(HWND mainWindow) {
  if (gPanel && IsWindow(gPanel)) return gPanel;
  const auto geometry = geometryUnder(mainWindow);
  if (!geometry) return nullptr;
  gGeometry = *geometry;
  return shell::openDialog(mainWindow, kSpec, kHandlers);
}

HWND accountPanel() { return gPanel && IsWindow(gPanel) ? gPanel : nullptr; }

void logOut(HWND mainWindow) {
  if (mainWindow) {
    ShowWindow(win::findControlByName(mainWindow, L"外形框_账户"), SW_HIDE);
    ShowWindow(win::findControlByName(mainWindow, L"超级按钮_注册"), SW_SHOW);
    ShowWindow(win::findControlByName(mainWindow, L"超级按钮_登录"), SW_SHOW);
    InvalidateRect(mainWindow, nullptr, TRUE);
  }
  clearLoginState();
  if (const HWND panel = accountPanel()) shell::closeDialog(panel);
}

}  // namespace molan::account

// The dialog frame's look under Wine: the title strip's parts by design name
// in both designs, the drop shadow, link labels and shape boxes in the tab order.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "base/control_names_win.h"
#include "shell/dialog_frame_win.h"
#include "shell/main_window_controls_win.h"
#include "shell/wintest_support_win.h"

namespace molan::shell {
namespace {

std::pair<int, int> gLinkCommand{0, 0};

constexpr std::array<win::ControlSpec, 4> kControls = {{
    {L"透明标签_链接", WC_STATICW, WS_VISIBLE | SS_NOTIFY, 20, 60, 80, 16, L"链接", 200},
    {L"编辑框_甲", WC_EDITW, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 20, 100, 200, 24, L"", 202},
    {L"外形框_标题栏2", kPanelClass, WS_VISIBLE, 0, 200, 427, 50, L"", 201},
    {L"超级按钮_确定", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 300, 8, 80, 32, L"确定", IDOK,
     L"外形框_标题栏2"},
}};
void onCommand(HWND, int id, int code) { gLinkCommand = {id, code}; }
constexpr DialogHandlers kHandlers{.command = onCommand};

std::wstring textOf(HWND hwnd) {
  wchar_t buffer[128] = {};
  GetWindowTextW(hwnd, buffer, 128);
  return buffer;
}

RECT placeInParent(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

struct StripCase {
  TitleStrip strip;
  const wchar_t* icon;
  RECT iconPlace;
  const wchar_t* title;
  RECT titlePlace;
};

TEST(DialogLookTest, TitleStripPartsByDesignNameInBothDesigns) {
  const StripCase cases[] = {
      {accountStrip(400), L"图片框_图标", {12, 8, 32, 32}, L"透明标签_标题", {52, 12, 120, 24}},
      {infoStrip(376), L"图片框_图标1", {8, 8, 32, 32}, L"透明标签_标题2", {48, 8, 72, 32}},
  };
  for (const StripCase& c : cases) {
    SCOPED_TRACE(c.icon);
    const DialogSpec spec{L"MoLan.LookDialog", L"关于墨澜", 427, 250, c.strip, kControls, IDOK, false};
    const HWND w = createDialog(nullptr, spec, kHandlers);
    ASSERT_TRUE(w);
    RECT outer{};
    GetWindowRect(w, &outer);
    EXPECT_EQ(outer.right - outer.left, 427);
    EXPECT_EQ(outer.bottom - outer.top, 250);
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE) & WS_CAPTION, 0);  // frameless
    const HWND strip = win::findControlByName(w, L"外形框_标题栏1");
    ASSERT_TRUE(strip);
    EXPECT_EQ(GetParent(strip), w);
    const RECT stripPlace = placeInParent(strip);
    EXPECT_EQ(stripPlace.right, 427);
    EXPECT_EQ(stripPlace.bottom, 48);
    const HWND icon = win::findControlByName(w, c.icon);
    const HWND title = win::findControlByName(w, c.title);
    const HWND close = win::findControlByName(w, L"图形按钮_关闭");
    ASSERT_TRUE(icon && title && close);
    for (const HWND part : {icon, title, close}) EXPECT_EQ(GetParent(part), strip);
    EXPECT_TRUE(EqualRect(&c.iconPlace, &static_cast<const RECT&>(placeInParent(icon))));
    EXPECT_TRUE(EqualRect(&c.titlePlace, &static_cast<const RECT&>(placeInParent(title))));
    const RECT closePlace = placeInParent(close);
    EXPECT_EQ(closePlace.left, c.strip.closeX);
    EXPECT_EQ(closePlace.top, 16);
    EXPECT_EQ(textOf(title), L"关于墨澜");
    EXPECT_EQ(textOf(w), L"关于墨澜");
    const HWND shadow = static_cast<HWND>(GetPropW(w, L"Lumbra.WndShadow"));
    ASSERT_TRUE(IsWindow(shadow));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(shadow, L"Lumbra.WndShadow.Color")), RGB(192, 192, 192));
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(GetPropW(shadow, L"Lumbra.WndShadow.Size")), 4u);
    closeDialog(w);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST(DialogLookTest, WithoutStripOrShadowThereIsNeither) {
  const DialogSpec spec{L"MoLan.LookDialog", L"更新", 560, 150, kNoStrip, kControls, 0, false, false, true};
  const HWND w = createDialog(nullptr, spec, kHandlers);
  ASSERT_TRUE(w);
  EXPECT_FALSE(win::findControlByName(w, L"外形框_标题栏1"));
  EXPECT_FALSE(win::findControlByName(w, L"图形按钮_关闭"));
  EXPECT_FALSE(GetPropW(w, L"Lumbra.WndShadow"));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(r.left + 400, r.top + 60)), HTCAPTION);  // drag by the body
  closeDialog(w);
}

TEST(DialogLookTest, LinkLabelUnderlinesOnHoverAndReportsThePress) {
  const DialogSpec spec{L"MoLan.LookDialog", L"关于墨澜", 427, 250, infoStrip(400), kControls, IDOK, false};
  const HWND w = createDialog(nullptr, spec, kHandlers);
  const HWND link = win::findControlByName(w, L"透明标签_链接");
  makeLink(link);
  EXPECT_TRUE(isLink(link));
  const auto underlined = [&] {
    LOGFONTW lf{};
    const auto font = reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0));
    return font && GetObjectW(font, sizeof(lf), &lf) && lf.lfUnderline;
  };
  EXPECT_FALSE(underlined());
  EXPECT_EQ(SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_TRUE(underlined());
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  gLinkCommand = {};
  SendMessageW(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(gLinkCommand, std::make_pair(200, kLinkPressed));
  closeDialog(w);
}

TEST(DialogLookTest, TabEntersShapeBoxesInTableOrder) {
  const DialogSpec spec{L"MoLan.LookDialog", L"用户协议", 427, 250, infoStrip(400), kControls, IDOK, false};
  const HWND w = createDialog(nullptr, spec, kHandlers);
  EXPECT_EQ(win::controlName(GetFocus()), L"编辑框_甲");
  const HWND next = GetNextDlgTabItem(w, GetFocus(), FALSE);
  EXPECT_EQ(win::controlName(next), L"超级按钮_确定");  // inside 外形框_标题栏2
  EXPECT_EQ(dialogControl(w, IDOK), next);
  EXPECT_EQ(dialogControl(w, kFrameTitleId), win::findControlByName(w, L"透明标签_标题2"));
  closeDialog(w);
  testing::pumpMessages();
}

}  // namespace
}  // namespace molan::shell

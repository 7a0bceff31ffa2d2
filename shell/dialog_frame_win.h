#pragma once
// The one frame of every secondary window: a frameless popup with the
// client's drop shadow, an optional title strip (icon, title, close button;
// pressing the strip drags the window), a white body with a hairline, the
// dialog keys (Tab in table order, Enter presses the default button, Esc
// closes), and modal or modeless opening.
//
// Usage (a window file holds only its control table and handlers):
//
//   constexpr std::array<win::ControlSpec, 2> kControls = {{
//       {L"编辑框_留言", WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 8, 56, 408, 144, L"", 200},
//       {L"超级按钮_确定", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 336, 208, 80, 32, L"确定", IDOK},
//   }};
//   void onCommand(HWND window, int id, int code) { if (id == IDOK) shell::closeDialog(window); }
//   constexpr shell::DialogHandlers kHandlers{.command = onCommand};
//   constexpr shell::DialogSpec kSpec{L"MoLan.FeedbackWindow", L"反馈留言", 424, 248,
//                                     shell::accountStrip(400), kControls, IDOK, true};
//   shell::openDialog(mainWindow, kSpec, kHandlers);  // modal: returns when closed
//
// Control ids: 2 (IDCANCEL) and 100-109 belong to the frame (the close button
// is IDCANCEL); give the window's own controls 1 (IDOK, usually the default
// button) or ids from 200. Owner-drawn buttons named "超级按钮_..." get the
// accent look unless `drawItem` draws them; every owner-drawn button of the
// table tracks hover (shell::isHot). Labels and edit boxes get the theme's
// colours on the background they sit on; `ctlColor` may change them.
// Spec and handlers must outlive the window (make them constexpr statics).
#include <windows.h>

#include <span>

#include "base/control_table_win.h"

namespace molan::shell {

// The title strip across the top: shape box, icon, title label (text = the
// window title) and the close picture button (16 x 16 at closeX,16; none when
// closeX < 0). Names and places differ between the windows' two designs.
struct TitleStrip {
  const wchar_t* name;       // nullptr: no strip at all
  int height;
  const wchar_t* iconName;
  RECT icon;                 // x, y, width, height
  const wchar_t* titleName;
  RECT title;                // x, y, width, height
  int closeX;
};
// 图片框_图标 (12,8 32x32), 透明标签_标题 (52,12 120x24): login, register, password and message windows.
constexpr TitleStrip accountStrip(int closeX) {
  return {L"外形框_标题栏1", 48, L"图片框_图标", {12, 8, 32, 32}, L"透明标签_标题", {52, 12, 120, 24}, closeX};
}
// 图片框_图标1 (8,8 32x32), 透明标签_标题2 (48,8 72x32): share, about, settings and agreement windows.
constexpr TitleStrip infoStrip(int closeX) {
  return {L"外形框_标题栏1", 48, L"图片框_图标1", {8, 8, 32, 32}, L"透明标签_标题2", {48, 8, 72, 32}, closeX};
}
inline constexpr TitleStrip kNoStrip{nullptr, 0, nullptr, {}, nullptr, {}, -1};

struct DialogSpec {
  const wchar_t* className;  // e.g. L"MoLan.LoginWindow"; registered on first use
  const wchar_t* title;      // window text, and the strip's title label
  int width, height;
  TitleStrip strip;
  // The window's own controls. Tab order is the order of the window's direct
  // children in the table; a shape box's children take the shape box's place.
  std::span<const win::ControlSpec> controls;
  int defaultButton = 0;     // id pressed by Enter (0: none)
  bool modal = true;         // openDialog: modal loop, or modeless (returns at once)
  bool shadow = true;        // the drop shadow, RGB(192,192,192) size 4
  bool dragBody = false;     // pressing the bare body drags the window (for windows without strip)
};

// Every handler may be null. All run on the window thread.
struct DialogHandlers {
  // Controls created, window shown with shadow, focus on the first tab stop.
  void (*created)(HWND window) = nullptr;
  // WM_COMMAND of the window's own controls (also from inside shape boxes);
  // a link label's mouse press arrives as code kLinkPressed.
  void (*command)(HWND window, int id, int code) = nullptr;
  // Owner drawing of the window's own controls; false leaves it to the frame.
  bool (*drawItem)(HWND window, const DRAWITEMSTRUCT& item) = nullptr;
  // After the frame has set its colours on `dc`; a brush replaces the frame's, nullptr keeps it.
  HBRUSH (*ctlColor)(HWND window, HDC dc, HWND child) = nullptr;
  void (*timer)(HWND window, UINT_PTR id) = nullptr;
  // Extra painting on the body, between the white fill and the hairline.
  void (*paint)(HWND window, HDC dc) = nullptr;
  // Close button, Esc or WM_CLOSE: false keeps the window open.
  bool (*closeRequested)(HWND window) = nullptr;
  // Runs in closeDialog before the window goes: stop timers, drop state.
  void (*closing)(HWND window) = nullptr;
  // Screen position of the top-left corner; null: centred over the owner.
  POINT (*place)(HWND owner, SIZE size) = nullptr;
  // Any other message; true when handled (then *result is returned).
  bool (*message)(HWND window, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) = nullptr;
};

inline constexpr int kLinkPressed = 0x7A01;
inline constexpr int kFrameStripId = 100, kFrameIconId = 101, kFrameTitleId = 102;
inline constexpr COLORREF kLinkColor = RGB(0, 136, 255);

// Creates and shows the window with everything above, no loop. Null on failure.
HWND createDialog(HWND owner, const DialogSpec& spec, const DialogHandlers& handlers);
// Modal (spec.modal): the owner and the thread's other windows take no input
// until it closes; returns null after it has closed (its own loop passes a
// WM_QUIT on). Modeless: returns the window at once.
HWND openDialog(HWND owner, const DialogSpec& spec, const DialogHandlers& handlers);
// Closes at once (no closeRequested): `closing`, windows re-enabled, destroyed.
void closeDialog(HWND window);
// As the close button does: asks closeRequested, then closes.
void requestCloseDialog(HWND window);
bool isDialog(HWND window);
// A dialog's request (its send, wait and what follows), one at a time per
// window: a press while one waits for its reply, or is queued behind another
// request's wait, is ignored (`busyProp`, a window property, marks it). Asked
// for through the reply waiter, it runs once any other request's wait has
// ended, when the window is still open then. `exchange` may clear the mark
// itself once its wait is over (so that a press during its closing message
// counts); it is cleared after it anyway.
void requestOncePerWindow(HWND window, const wchar_t* busyProp, void (*exchange)(HWND window));
// For message loops: Tab, Enter and Esc of the frame window holding msg.hwnd.
bool routeDialogMessage(MSG& msg);

// A control of the window, also inside shape boxes (the strip's included).
HWND dialogControl(HWND window, int id);

// Shared looks. The accent button (超级按钮_登录's look): rounded accent fill,
// hot and pressed shades, white semibold text, focus rectangle.
void drawAccentButton(const DRAWITEMSTRUCT& item);
// A blue link label: hand pointer, underlined once hovered, press reported
// as command(window, id, kLinkPressed). Works for labels and check boxes.
void makeLink(HWND control, int fontHeight = 13);
bool isLink(HWND control);
// An input box of the account windows: 6-pixel margins and the light blue frame border.
void dressInputBox(HWND edit);

}  // namespace molan::shell

#pragma once
// Read-only multi-line text views (the agreement, the announcement, the
// message view) inside dialog-frame windows.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <span>

#include "base/control_table_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::info {

// The window style of such a view: read-only, multi-line, scrolled vertically,
// reached by Tab.
inline constexpr DWORD kDialogTextViewStyle =
    WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;

// Enter in the view presses the window's default button and Esc closes the
// window, as in the rest of the dialog: a multi-line edit box would otherwise
// claim both keys for itself. The view keeps every other key (arrows, Page
// Up/Down, Ctrl+C, Tab order).
void makeDialogTextView(HWND view);

// 公告 and 消息: a modeless 600 × 400 window below the account strip whose one
// control is a text view. Each window names its view in its own table:
//   constexpr auto kControls = textViewWindowControls(L"超级编辑框_公告");
inline constexpr int kTextViewId = 200;
constexpr std::array<win::ControlSpec, 1> textViewWindowControls(const wchar_t* viewName) {
  return {{{viewName, WC_EDITW, kDialogTextViewStyle, 8, 56, 584, 336, L"", kTextViewId}}};
}
constexpr shell::DialogSpec textViewWindowSpec(const wchar_t* className, const wchar_t* title,
                                               std::span<const win::ControlSpec> controls) {
  return {className, title, 600, 400, shell::accountStrip(576), controls, 0, false};
}

}  // namespace molan::info

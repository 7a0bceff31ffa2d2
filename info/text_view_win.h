#pragma once
// Read-only multi-line text views (the agreement, the announcement, the
// message view) inside dialog-frame windows.
#include <windows.h>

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

}  // namespace molan::info

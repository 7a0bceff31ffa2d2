// findOwnMainWindow, in a file of its own: modules that only look the main
// window up (reply handlers) link this without the window procedure and the
// start-up hooks it calls.
#include <cwchar>

#include "shell/main_window_win.h"

namespace molan::shell {
namespace {

BOOL CALLBACK acceptOwnMainWindow(HWND hwnd, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  wchar_t cls[64] = {};
  if (process != GetCurrentProcessId() || !GetClassNameW(hwnd, cls, 64) || wcscmp(cls, kMainWindowClass) != 0) {
    return TRUE;
  }
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

}  // namespace

HWND findOwnMainWindow() {
  HWND found = nullptr;
  EnumWindows(acceptOwnMainWindow, reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace molan::shell

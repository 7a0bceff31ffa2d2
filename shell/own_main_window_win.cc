// findOwnMainWindow, in a file of its own: modules that only look the main
// window up (reply handlers) link this without the window procedure.
#include <cwchar>

#include "base/window_thread_win.h"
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

void changeOwnMainWindow(const std::function<void(HWND mainWindow)>& change) {
  win::runOnWindowThread([&change] {
    if (const HWND main = findOwnMainWindow()) change(main);
  });
}

}  // namespace molan::shell

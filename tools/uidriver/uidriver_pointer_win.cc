// pointer: moves the real mouse pointer, as a user's hand would. Unlike the
// posted mouse messages of `mouse`, the program under test sees the move in
// GetCursorPos and gets its WM_MOUSEMOVE from the system, so hover logic that
// polls the cursor (the account panel) can be driven. Only one test at a time
// may use it on one display.
#include <cstdio>

#include "tools/uidriver/uidriver_commands_win.h"
#include "tools/uidriver/uidriver_output_win.h"
#include "tools/uidriver/uidriver_windows_win.h"

namespace molan::uidriver {
namespace {

bool parseCoordinate(const std::wstring& text, int& out) {
  if (text.empty() || text.size() > 6) return false;
  size_t i = text[0] == L'-' ? 1 : 0;
  if (i == text.size()) return false;
  int value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
  }
  out = text[0] == L'-' ? -value : value;
  return true;
}

}  // namespace

int pointerCommand(const Options& o) {
  int x = 0;
  int y = 0;
  if (!parseCoordinate(o.positional[2], x) || !parseCoordinate(o.positional[3], y)) {
    return fail(L"x and y must be integers");
  }
  HWND window = nullptr;
  HWND h = nullptr;
  if (!locate(o.positional[0], o.positional[1], o.timeoutMs, window, h)) return kExitFailure;
  POINT at{x, y};  // relative to the control's client area; may lie outside it
  ClientToScreen(h, &at);
  if (!SetCursorPos(at.x, at.y)) return fail(L"cannot move the pointer");
  POINT now{};
  GetCursorPos(&now);
  char text[48];
  snprintf(text, sizeof text, "[%ld, %ld]\n", static_cast<long>(now.x), static_cast<long>(now.y));
  writeOut(text);
  return 0;
}

}  // namespace molan::uidriver

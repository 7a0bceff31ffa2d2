// pointer: moves the real mouse pointer, as a user's hand would. Unlike the
// posted mouse messages of `mouse`, the program under test sees the move in
// GetCursorPos and gets its WM_MOUSEMOVE from the system, so hover logic that
// polls the cursor (the account panel) can be driven. Only one test at a time
// may use it on one display. x and y may be comma-separated lists: the pointer
// then passes through each point in turn, 10 ms apart, within one command (a
// hand crossing a gap faster than a separate command per point could).
#include <cstdio>
#include <string>
#include <vector>

#include "tools/uidriver/uidriver_commands_win.h"
#include "tools/uidriver/uidriver_options_win.h"
#include "tools/uidriver/uidriver_output_win.h"
#include "tools/uidriver/uidriver_windows_win.h"

namespace molan::uidriver {
namespace {

std::vector<std::wstring> splitList(const std::wstring& text) {
  std::vector<std::wstring> parts;
  size_t from = 0;
  for (size_t comma; (comma = text.find(L',', from)) != std::wstring::npos; from = comma + 1) {
    parts.push_back(text.substr(from, comma - from));
  }
  parts.push_back(text.substr(from));
  return parts;
}

}  // namespace

int pointerCommand(const Options& o) {
  const std::vector<std::wstring> xs = splitList(o.positional[2]);
  const std::vector<std::wstring> ys = splitList(o.positional[3]);
  if (xs.size() != ys.size()) return fail(L"x and y must list as many values");
  std::vector<POINT> path;
  for (size_t i = 0; i < xs.size(); ++i) {
    POINT p{};
    int x = 0;
    int y = 0;
    if (!parseCoordinate(xs[i], x) || !parseCoordinate(ys[i], y)) return fail(L"x and y must be integers");
    p.x = x;
    p.y = y;
    path.push_back(p);
  }
  const HWND h = locateControl(o);
  if (!h) return kExitFailure;
  for (size_t i = 0; i < path.size(); ++i) {
    if (i > 0) Sleep(10);
    POINT at = path[i];  // relative to the control's client area; may lie outside it
    ClientToScreen(h, &at);
    if (!SetCursorPos(at.x, at.y)) return fail(L"cannot move the pointer");
  }
  POINT now{};
  GetCursorPos(&now);
  char text[48];
  snprintf(text, sizeof text, "[%ld, %ld]\n", static_cast<long>(now.x), static_cast<long>(now.y));
  writeOut(text);
  return 0;
}

}  // namespace molan::uidriver

// The "menu" subcommand: chooses an item of the popup menu another program
// has open (class #32768), as a user would with the keyboard: Down once per
// item up to it, then Enter. The item is given by its position: under Wine a
// menu handle cannot be read from another process, so its texts are unknown here.
#include <cstdlib>

#include "tools/uidriver/uidriver_commands_win.h"
#include "tools/uidriver/uidriver_output_win.h"
#include "tools/uidriver/uidriver_windows_win.h"

namespace molan::uidriver {
namespace {

struct MenuSearch {
  HWND found = nullptr;
};

BOOL CALLBACK findOpenMenu(HWND hwnd, LPARAM lp) {
  if (!IsWindowVisible(hwnd) || className(hwnd) != L"#32768") return TRUE;
  reinterpret_cast<MenuSearch*>(lp)->found = hwnd;
  return FALSE;
}

HWND waitOpenMenu(DWORD timeoutMs) {
  const Deadline deadline(timeoutMs);
  for (;;) {
    MenuSearch search;
    EnumWindows(findOpenMenu, reinterpret_cast<LPARAM>(&search));
    if (search.found || deadline.passed()) return search.found;
    Sleep(kPollMs);
  }
}

void press(HWND target, unsigned vk) {
  const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
  const LPARAM down = 1 | (static_cast<LPARAM>(scan) << 16);
  PostMessageW(target, WM_KEYDOWN, vk, down);
  PostMessageW(target, WM_KEYUP, vk, static_cast<LPARAM>(static_cast<UINT>(down) | 0xC0000000u));
}

}  // namespace

int menuCommand(const Options& o) {
  const HWND menuWindow = waitOpenMenu(o.timeoutMs);
  if (!menuWindow) return fail(L"no popup menu is open");
  const int position = _wtoi(o.positional[0].c_str());
  if (position < 1 || position > 64) return fail(L"bad menu position " + o.positional[0] + L" (1 is the first item)");
  for (int i = 0; i < position; ++i) press(menuWindow, VK_DOWN);
  press(menuWindow, VK_RETURN);
  return 0;
}

}  // namespace molan::uidriver

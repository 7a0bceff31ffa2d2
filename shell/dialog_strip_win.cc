// The dialog frame's creation pieces: the title strip's controls and the
// looks every table control gets from the frame.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/theme_win.h"
#include "shell/buttons_win.h"
#include "shell/dialog_frame_parts_win.h"
#include "shell/main_window_controls_win.h"
#include "shell/panel_win.h"
#include "shell/surface_win.h"

namespace molan::shell::frame {
namespace {

bool isClass(HWND control, const wchar_t* cls) {
  wchar_t name[64] = {};
  GetClassNameW(control, name, 64);
  return _wcsicmp(name, cls) == 0;
}

// Tab and the arrow keys enter shape boxes that hold controls.
void letTabEnter(HWND panel) {
  SetWindowLongPtrW(panel, GWL_EXSTYLE, GetWindowLongPtrW(panel, GWL_EXSTYLE) | WS_EX_CONTROLPARENT);
}

}  // namespace

bool createStrip(HWND window, const DialogSpec& spec) {
  const TitleStrip& s = spec.strip;
  if (!s.name) return true;
  constexpr DWORD kVisible = WS_VISIBLE;
  const std::array<win::ControlSpec, 4> parts = {{
      {s.name, kPanelClass, kVisible | WS_CLIPCHILDREN, 0, 0, spec.width, s.height, L"", kFrameStripId},
      {s.iconName, WC_STATICW, kVisible | SS_OWNERDRAW, s.icon.left, s.icon.top, s.icon.right, s.icon.bottom, L"",
       kFrameIconId, s.name},
      {s.titleName, WC_STATICW, kVisible | SS_LEFT | SS_CENTERIMAGE, s.title.left, s.title.top, s.title.right,
       s.title.bottom, spec.title, kFrameTitleId, s.name},
      {L"图形按钮_关闭", WC_BUTTONW, kVisible | BS_OWNERDRAW, s.closeX, 16, 16, 16, L"", IDCANCEL, s.name},
  }};
  const std::span<const win::ControlSpec> used(parts.data(), s.closeX < 0 ? 3 : 4);
  if (!win::createControls(window, used, win::theme::uiFont(15))) return false;
  const HWND strip = GetDlgItem(window, kFrameStripId);
  setPanelLook(strip, win::theme::kPageBack, kEdgeBottom);
  makeResizeSurface(strip, {0, false, true});  // pressing the strip drags the window
  const HFONT titleFont = win::theme::uiFont(16, FW_SEMIBOLD);
  SendMessageW(GetDlgItem(strip, kFrameTitleId), WM_SETFONT, reinterpret_cast<WPARAM>(titleFont), FALSE);
  if (const HWND close = GetDlgItem(strip, IDCANCEL)) makeHoverAware(close);
  return true;
}

void dressControls(HWND window, const DialogSpec& spec) {
  for (const win::ControlSpec& c : spec.controls) {
    const HWND control = win::findControlByName(window, c.name);
    if (!control) continue;
    if (isClass(control, kPanelClass)) letTabEnter(control);
    if (isClass(control, WC_BUTTONW) && (c.style & BS_TYPEMASK) == BS_OWNERDRAW) makeHoverAware(control);
  }
}

}  // namespace molan::shell::frame

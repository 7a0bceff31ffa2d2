// Looks of the dialog frame: the strip's icon and close button, the colours
// of labels and boxes, the accent button and link labels.
#include <string>

#include "base/control_names_win.h"
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "shell/buttons_win.h"
#include "shell/dialog_frame_parts_win.h"
#include "shell/glyphs_win.h"
#include "shell/panel_win.h"
#include "shell/shadow_win.h"

namespace molan::shell {
namespace {

namespace theme = win::theme;

constexpr wchar_t kLinkProp[] = L"MoLan.LinkFontHeight";
constexpr wchar_t kUnderlinedProp[] = L"MoLan.Underlined";

bool isEdit(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  return _wcsicmp(name, L"Edit") == 0;
}

void underlineOnce(HWND link) {
  if (GetPropW(link, kUnderlinedProp)) return;
  SetPropW(link, kUnderlinedProp, reinterpret_cast<HANDLE>(1));
  const int height = static_cast<int>(reinterpret_cast<INT_PTR>(GetPropW(link, kLinkProp)));
  SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(theme::uiFont(height, FW_NORMAL, true)), TRUE);
}

}  // namespace

namespace frame {

bool drawFrameItem(HWND window, const DRAWITEMSTRUCT& item) {
  const HWND strip = GetParent(item.hwndItem);
  if (GetDlgCtrlID(strip) != kFrameStripId || GetParent(strip) != window) return false;
  const bool close = item.CtlID == IDCANCEL;
  if (!close && item.CtlID != static_cast<UINT>(kFrameIconId)) return false;
  FillRect(item.hDC, &item.rcItem, brushOf(backgroundOf(strip)));
  drawGlyph(item.hDC, close ? Glyph::Close : Glyph::ProductIcon, close && isHot(item.hwndItem), 0, 0);
  return true;
}

HBRUSH frameCtlColor(HWND window, HDC dc, HWND child) {
  (void)window;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, isLink(child) ? kLinkColor : theme::kText);
  if (isEdit(child)) {
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, theme::kWindowBack);
    return brushOf(theme::kWindowBack);
  }
  return brushOf(backgroundOf(GetParent(child)));
}

bool onLinkCursor(HWND window, HWND child, UINT mouseMessage) {
  if (!child || child == window || !isLink(child)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  if (mouseMessage == WM_MOUSEMOVE) underlineOnce(child);
  if (mouseMessage == WM_LBUTTONDOWN) {
    const DialogState* state = stateOf(window);
    if (state && state->handlers->command) state->handlers->command(window, GetDlgCtrlID(child), kLinkPressed);
  }
  return true;
}

bool isAccentButtonName(HWND control) { return win::controlName(control).starts_with(L"超级按钮_"); }

}  // namespace frame

void drawAccentButton(const DRAWITEMSTRUCT& item) {
  const bool pressed = item.itemState & ODS_SELECTED;
  const COLORREF fill = pressed ? theme::kAccentPressed : isHot(item.hwndItem) ? theme::kAccentHot : theme::kAccent;
  const HDC dc = item.hDC;
  FillRect(dc, &item.rcItem, brushOf(backgroundOf(GetParent(item.hwndItem))));
  {
    const win::SelectObjectScope brush(dc, brushOf(fill));
    const win::SelectObjectScope pen(dc, GetStockObject(NULL_PEN));
    RoundRect(dc, item.rcItem.left, item.rcItem.top, item.rcItem.right + 1, item.rcItem.bottom + 1, 6, 6);
  }
  wchar_t text[64] = {};
  GetWindowTextW(item.hwndItem, text, 64);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  // Buttons lower than 32 pixels (the share window's 24-pixel ones) take a smaller face.
  const bool low = item.rcItem.bottom - item.rcItem.top < 32;
  const win::SelectObjectScope font(dc, theme::uiFont(low ? 13 : 16, FW_SEMIBOLD));
  RECT r = item.rcItem;
  DrawTextW(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) {
    InflateRect(&r, -3, -3);
    DrawFocusRect(dc, &r);
  }
}

void makeLink(HWND control, int fontHeight) {
  SetPropW(control, kLinkProp, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(fontHeight)));
  RemovePropW(control, kUnderlinedProp);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(theme::uiFont(fontHeight)), TRUE);
}

bool isLink(HWND control) { return control && GetPropW(control, kLinkProp); }

void dressInputBox(HWND edit) {
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 6));
  AttachFrameBorder(edit, theme::kFrameBorder);
}

}  // namespace molan::shell

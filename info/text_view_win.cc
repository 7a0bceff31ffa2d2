#include "info/text_view_win.h"

#include <commctrl.h>

namespace molan::info {
namespace {

constexpr UINT_PTR kSubclassId = 0x7E11;

LRESULT CALLBACK textViewProc(HWND view, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  if (msg == WM_GETDLGCODE) {
    LRESULT code = DefSubclassProc(view, msg, wp, lp);
    const auto* key = reinterpret_cast<const MSG*>(lp);
    if (key && key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE)) {
      code &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    }
    return code;
  }
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(view, textViewProc, kSubclassId);
  return DefSubclassProc(view, msg, wp, lp);
}

}  // namespace

void makeDialogTextView(HWND view) { SetWindowSubclass(view, textViewProc, kSubclassId, 0); }

}  // namespace molan::info

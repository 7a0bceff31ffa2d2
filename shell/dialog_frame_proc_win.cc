// The dialog frame's window procedure: the messages every secondary window
// shares, then the window's own handlers.
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "shell/dialog_frame_parts_win.h"
#include "shell/panel_win.h"

namespace molan::shell::frame {
namespace {

constexpr wchar_t kStateProp[] = L"MoLan.DialogState";

const DialogHandlers& handlersOf(HWND window) {
  static const DialogHandlers none{};
  const DialogState* state = stateOf(window);
  return state ? *state->handlers : none;
}

void onNcCreate(HWND window, const CREATESTRUCTW& create) {
  SetPropW(window, kStateProp, static_cast<HANDLE>(create.lpCreateParams));
}

void onNcDestroy(HWND window) {
  delete stateOf(window);
  RemovePropW(window, kStateProp);
}

void onPaint(HWND window) {
  win::PaintDc dc(window);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc.get(), &client, brushOf(win::theme::kWindowBack));
  if (const auto paint = handlersOf(window).paint) paint(window, dc.get());
  FrameRect(dc.get(), &client, brushOf(win::theme::kLine));  // the hairline, under the shadow
}

void onCommand(HWND window, int id, int code) {
  if (id == IDCANCEL) {  // the close button, or Esc through the dialog keys
    requestCloseDialog(window);
    return;
  }
  if (const auto command = handlersOf(window).command) command(window, id, code);
}

void onDrawItem(HWND window, const DRAWITEMSTRUCT& item) {
  if (drawFrameItem(window, item)) return;
  if (const auto draw = handlersOf(window).drawItem; draw && draw(window, item)) return;
  if (item.CtlType == ODT_BUTTON && isAccentButtonName(item.hwndItem)) drawAccentButton(item);
}

LRESULT onCtlColor(HWND window, HDC dc, HWND child) {
  HBRUSH brush = frameCtlColor(window, dc, child);
  if (const auto colour = handlersOf(window).ctlColor) {
    if (const HBRUSH own = colour(window, dc, child)) brush = own;
  }
  return reinterpret_cast<LRESULT>(brush);
}

// Focus goes back to the control that had it when the window was left.
bool onActivate(HWND window, bool active) {
  DialogState* state = stateOf(window);
  if (!state) return false;
  if (!active) {
    const HWND focus = GetFocus();
    if (focus && IsChild(window, focus)) state->lastFocus = focus;
    return false;
  }
  if (!state->lastFocus || !IsWindow(state->lastFocus) || !IsChild(window, state->lastFocus)) return false;
  SetFocus(state->lastFocus);
  return true;
}

LRESULT onHitTest(HWND window, WPARAM wp, LPARAM lp) {
  const LRESULT hit = DefWindowProcW(window, WM_NCHITTEST, wp, lp);
  const DialogState* state = stateOf(window);
  return hit == HTCLIENT && state && state->spec->dragBody ? HTCAPTION : hit;
}

LRESULT defaultFor(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT result = 0;
  if (const auto other = handlersOf(window).message; other && other(window, msg, wp, lp, &result)) return result;
  return DefWindowProcW(window, msg, wp, lp);
}

}  // namespace

DialogState* stateOf(HWND window) { return static_cast<DialogState*>(GetPropW(window, kStateProp)); }

void finishDialog(HWND window) {
  DialogState* state = stateOf(window);
  if (!state || state->finished) return;
  state->finished = true;
  if (state->handlers->closing) state->handlers->closing(window);
  for (const HWND w : state->disabled) {
    if (IsWindow(w)) EnableWindow(w, TRUE);
  }
  state->disabled.clear();
}

LRESULT CALLBACK dialogProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE: onNcCreate(window, *reinterpret_cast<const CREATESTRUCTW*>(lp)); break;
    case WM_NCDESTROY: onNcDestroy(window); break;
    case WM_DESTROY: finishDialog(window); return 0;  // also when destroyed without closeDialog
    case WM_PAINT: onPaint(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_DRAWITEM: onDrawItem(window, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return onCtlColor(window, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp));
    case WM_COMMAND: onCommand(window, LOWORD(wp), HIWORD(wp)); return 0;
    case WM_TIMER:
      if (const auto timer = handlersOf(window).timer) timer(window, wp);
      return 0;
    case WM_SETCURSOR:
      if (onLinkCursor(window, reinterpret_cast<HWND>(wp), HIWORD(lp))) return TRUE;
      break;
    case WM_ACTIVATE:
      if (onActivate(window, LOWORD(wp) != WA_INACTIVE)) return 0;
      break;
    case WM_NCHITTEST: return onHitTest(window, wp, lp);
    case DM_GETDEFID: {
      const DialogState* state = stateOf(window);
      return state && state->spec->defaultButton ? MAKELRESULT(state->spec->defaultButton, DC_HASDEFID) : 0;
    }
    case WM_CLOSE: requestCloseDialog(window); return 0;
    default: return defaultFor(window, msg, wp, lp);
  }
  return DefWindowProcW(window, msg, wp, lp);
}

}  // namespace molan::shell::frame

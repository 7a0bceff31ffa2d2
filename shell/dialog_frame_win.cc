// The dialog frame's life: class registration, creation, modal and modeless
// opening, closing. The window procedure is in dialog_frame_proc_win.cc.
#include "shell/dialog_frame_win.h"

#include "base/theme_win.h"
#include "link/reply_waiter.h"
#include "shell/dialog_frame_parts_win.h"
#include "shell/panel_win.h"
#include "shell/shadow_win.h"

namespace molan::shell {
namespace {

using frame::DialogState;

bool registerClass(HINSTANCE instance, const wchar_t* name) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, name, &existing)) return true;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = frame::dialogProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  wc.lpszClassName = name;
  return RegisterClassExW(&wc) != 0;
}

POINT centredOver(HWND owner, SIZE size) {
  RECT area{};
  if (!owner || !GetWindowRect(owner, &area) || IsIconic(owner)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return {area.left + (area.right - area.left - size.cx) / 2, area.top + (area.bottom - area.top - size.cy) / 2};
}

// A modal window takes input from its owner and every other window of the
// thread (a modal opened from a modal leaves neither usable).
struct DisableScan {
  HWND dialog;
  HWND owner;
  std::vector<HWND>* disabled;
};

BOOL CALLBACK disableOne(HWND w, LPARAM lp) {
  auto& scan = *reinterpret_cast<DisableScan*>(lp);
  if (w == scan.dialog || GetWindow(w, GW_OWNER) == scan.dialog || !IsWindowEnabled(w)) return TRUE;
  if (w != scan.owner && !IsWindowVisible(w)) return TRUE;
  EnableWindow(w, FALSE);
  scan.disabled->push_back(w);
  return TRUE;
}

void runModalLoop(HWND window) {
  // The window may have been opened from inside a reply wait: what is asked
  // for in it runs at once rather than after that wait, which cannot end
  // before the window has closed.
  const ReplyWaiter::ModalLoop modal;
  MSG msg;
  while (IsWindow(window)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // let the outer loop end too
      break;
    }
    if (got < 0) break;
    if (routeDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (IsWindow(window)) closeDialog(window);
}

}  // namespace

HWND createDialog(HWND owner, const DialogSpec& spec, const DialogHandlers& handlers) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registerClass(instance, spec.className) || !registerPanelClass(instance)) return nullptr;
  const SIZE size{spec.width, spec.height};
  const POINT at = handlers.place ? handlers.place(owner, size) : centredOver(owner, size);
  auto* state = new DialogState{&spec, &handlers, {}, nullptr, false};
  const HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, spec.className, spec.title, WS_POPUP | WS_CLIPCHILDREN,
                                      at.x, at.y, spec.width, spec.height, owner, nullptr, instance, state);
  if (!window) {
    delete state;  // WM_NCCREATE never took it
    return nullptr;
  }
  frame::createStrip(window, spec);
  win::createControls(window, spec.controls, win::theme::uiFont(15));
  frame::dressControls(window, spec);
  ShowWindow(window, SW_SHOW);
  if (spec.shadow) AttachShadow(window, win::theme::kShadow, 4);
  if (const HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) SetFocus(first);
  if (handlers.created) handlers.created(window);
  return window;
}

HWND openDialog(HWND owner, const DialogSpec& spec, const DialogHandlers& handlers) {
  const HWND window = createDialog(owner, spec, handlers);
  if (!window || !spec.modal) return window;
  if (DialogState* state = frame::stateOf(window)) {
    DisableScan scan{window, owner, &state->disabled};
    EnumThreadWindows(GetCurrentThreadId(), disableOne, reinterpret_cast<LPARAM>(&scan));
  }
  runModalLoop(window);
  return nullptr;
}

void closeDialog(HWND window) {
  DialogState* state = frame::stateOf(window);
  if (!state || state->finished) return;
  // The owner gets its input back before the window goes, so that activation
  // returns to it rather than to another program.
  frame::finishDialog(window);
  DestroyWindow(window);
}

void requestCloseDialog(HWND window) {
  const DialogState* state = frame::stateOf(window);
  if (!state || state->finished) return;
  if (state->handlers->closeRequested && !state->handlers->closeRequested(window)) return;
  closeDialog(window);
}

bool isDialog(HWND window) { return window && frame::stateOf(window); }

void requestOncePerWindow(HWND window, const wchar_t* busyProp, void (*exchange)(HWND window)) {
  if (GetPropW(window, busyProp)) return;
  SetPropW(window, busyProp, reinterpret_cast<HANDLE>(1));
  ReplyWaiter::request([window, busyProp, exchange] {
    if (!IsWindow(window)) return;
    exchange(window);
    if (IsWindow(window)) RemovePropW(window, busyProp);
  });
}

bool routeDialogMessage(MSG& msg) {
  if (!msg.hwnd) return false;
  const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
  return isDialog(root) && IsDialogMessageW(root, &msg);
}

namespace {
struct IdSearch {
  int id;
  HWND found;
};
BOOL CALLBACK matchId(HWND w, LPARAM lp) {
  auto& search = *reinterpret_cast<IdSearch*>(lp);
  if (GetDlgCtrlID(w) != search.id) return TRUE;
  search.found = w;
  return FALSE;
}
}  // namespace

HWND dialogControl(HWND window, int id) {
  if (const HWND direct = GetDlgItem(window, id)) return direct;
  IdSearch search{id, nullptr};
  EnumChildWindows(window, matchId, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace molan::shell

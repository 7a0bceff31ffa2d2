// MessageWindow ("消息"): the place for messages to the user. It sends no
// request and its view stays empty.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "session/login_state.h"
#include "base/message_box_win.h"
#include "base/theme_win.h"
#include "info/info_windows_win.h"
#include "info/text_view_win.h"
#include "shell/dialog_frame_win.h"
#include "shell/shadow_win.h"

namespace molan::info {
namespace {

constexpr auto kControls = textViewWindowControls(L"超级编辑框_消息");

void onCreated(HWND window) {
  const HWND view = shell::dialogControl(window, kTextViewId);
  shell::AttachFrameBorder(view, win::theme::kFrameBorder);
  makeDialogTextView(view);
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated};
constexpr shell::DialogSpec kSpec = textViewWindowSpec(kMessageWindowClass, L"消息", kControls);

}  // namespace

HWND openMessageWindow(HWND owner) {
  if (loginState().account.empty()) {
    win::showInfo("登录后才能接收并查看消息");
    return nullptr;
  }
  if (const HWND open = bringOwnWindowToFront(kMessageWindowClass)) return open;
  return shell::openDialog(owner, kSpec, kHandlers);
}

}  // namespace molan::info

// SecurityCheckWindow: account, security question and answer, and the check
// that hands over to NewPasswordWindow.
#include <windows.h>
#include <commctrl.h>

#include <array>
#include <atomic>

#include "account/recovery_reply.h"
#include "account/recovery_state.h"
#include "account/recovery_window_parts_win.h"
#include "account/recovery_windows_win.h"
#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using namespace recovery;
namespace theme = win::theme;

constexpr wchar_t kBusyProp[] = L"MoLan.SecurityCheckBusy";
constexpr DWORD kEdit = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
std::atomic<bool> gNewPasswordRequested{false};

// The window's own controls in tab order, top to bottom.
constexpr std::array<win::ControlSpec, 4> kControls = {{
    {L"编辑框_账号", WC_EDITW, kEdit, 160, 72, 200, 25, L"", kIdAccount},
    {L"编辑框_安全问题", WC_EDITW, kEdit, 160, 112, 200, 24, L"", kIdQuestion},
    {L"编辑框_安全答案", WC_EDITW, kEdit, 160, 152, 200, 24, L"", kIdAnswer},
    {L"超级按钮_下一步", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 160, 192, 200, 32, L"下一步", kIdSubmit},
}};

Bytes text(HWND window, int id) { return win::windowTextGbk(shell::dialogControl(window, id)); }

void drawFieldCaptions(HWND, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::kTextMuted);
  const win::SelectObjectScope font(dc, theme::uiFont(15));
  RECT account{64, 72, 152, 97};
  RECT question{64, 112, 152, 136};
  RECT answer{64, 152, 152, 176};
  DrawTextW(dc, L"账      号", -1, &account, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, L"安全问题", -1, &question, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, L"安全答案", -1, &answer, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void onCreated(HWND window) {
  for (const int id : {kIdAccount, kIdQuestion, kIdAnswer}) shell::dressInputBox(shell::dialogControl(window, id));
}

// 下一步: the account must not be empty; question and answer may be.
void performCheckNow(HWND window) {
  const Bytes account = text(window, kIdAccount);
  if (account.empty()) {
    win::showWarning("账号不能为空");
    return;
  }
  if (!ServerLink::send(buildSecurityCheckRequest(account, text(window, kIdQuestion), text(window, kIdAnswer)))) {
    return;
  }
  const bool answered = ReplyWaiter::wait(kSecurityCheckReplyName, kRecoveryWaitPolls);
  if (IsWindow(window)) RemovePropW(window, kBusyProp);
  if (!answered) {
    win::showWarning("安全验证未响应");
    replyMailbox().clear();
    return;
  }
  replyMailbox().clear();
  if (!securityCheckPassed() || !IsWindow(window)) return;
  // The account as it was sent: the new password is set for this one only.
  setRecoveryAccount(account);
  requestNewPassword();
  shell::closeDialog(window);
}

// One at a time per window, after any other request's wait.
void performCheck(HWND window) { shell::requestOncePerWindow(window, kBusyProp, performCheckNow); }

void onCommand(HWND window, int id, int) {
  if (id == kIdSubmit) performCheck(window);
}

void onClosing(HWND window) { RemovePropW(window, kBusyProp); }

constexpr shell::DialogHandlers kHandlers{
    .created = onCreated, .command = onCommand, .paint = drawFieldCaptions, .closing = onClosing};
constexpr shell::DialogSpec kSpec{kSecurityCheckWindowClass, L"安全验证", 427, 250, shell::accountStrip(400),
                                  kControls, kIdSubmit, true};

}  // namespace

HWND createSecurityCheckWindow(HWND owner) { return shell::createDialog(owner, kSpec, kHandlers); }

void openSecurityCheckWindow(HWND mainWindow) {
  takeNewPasswordRequest();  // a request left from an earlier window never carries over
  shell::openDialog(mainWindow, kSpec, kHandlers);
  if (takeNewPasswordRequest()) openNewPasswordWindow(mainWindow);
}

namespace recovery {
void requestNewPassword() { gNewPasswordRequested = true; }
bool takeNewPasswordRequest() { return gNewPasswordRequested.exchange(false); }
}  // namespace recovery

}  // namespace molan::account

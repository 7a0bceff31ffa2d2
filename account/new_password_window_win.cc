// NewPasswordWindow: the new password twice, checked with the credential
// rule, sent for RecoveryAccount; the remembered password follows it.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "account/credential_boxes_win.h"
#include "account/recovery_reply.h"
#include "account/recovery_state.h"
#include "account/recovery_window_parts_win.h"
#include "account/recovery_windows_win.h"
#include "account/remembered_text.h"
#include "account/validity_mark_win.h"
#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/theme_win.h"
#include "session/user_config.h"
#include "base/win_handles.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using namespace recovery;
namespace theme = win::theme;

constexpr wchar_t kBusyProp[] = L"MoLan.NewPasswordBusy";
constexpr DWORD kMasked = WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD;
constexpr int kMark = kValidityMarkSize;

// The window's own controls in tab order, top to bottom.
constexpr std::array<win::ControlSpec, 6> kControls = {{
    {L"编辑框_新密码", WC_EDITW, kMasked, 160, 72, 200, 25, L"", kIdNewPassword},
    {L"图片框_新密码合法", kValidityMarkClass, WS_VISIBLE, 368, 72, kMark, kMark, L"", kIdNewPasswordMark},
    {L"编辑框_重复密码", WC_EDITW, kMasked, 160, 112, 200, 24, L"", kIdRepeat},
    {L"图片框_重复密码合法", kValidityMarkClass, WS_VISIBLE, 368, 112, kMark, kMark, L"", kIdRepeatMark},
    {L"标签_提示", WC_STATICW, WS_VISIBLE | SS_LEFT, 160, 144, 200, 48, L"", kIdHint},
    {L"超级按钮_设置新密码", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 160, 200, 200, 32, L"设置新密码",
     kIdSubmit},
}};

HWND control(HWND window, int id) { return shell::dialogControl(window, id); }
bool markValid(HWND window, int id) { return validityMarkOf(control(window, id)) == ValidityMark::Valid; }

void drawFieldCaptions(HWND, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::kTextMuted);
  const win::SelectObjectScope font(dc, theme::uiFont(15));
  RECT password{64, 72, 152, 97};
  RECT repeat{64, 112, 152, 136};
  DrawTextW(dc, L"新 密 码", -1, &password, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, L"重复密码", -1, &repeat, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void onCreated(HWND window) {
  for (const int id : {kIdNewPassword, kIdRepeat}) {
    shell::dressInputBox(control(window, id));
    SendMessageW(control(window, id), EM_SETPASSWORDCHAR, L'*', 0);
  }
}

// A passed new password replaces the remembered one when remembering is on.
void rememberNewPassword(BytesView password) {
  if (!isYes(readConfigValue(userConfigPath(), kRememberKey))) return;
  if (!writeConfigValue(userConfigPath(), kRememberedPasswordKey, sealRememberedText(password))) {
    win::showWarning("设置记忆密码失败");
  }
}

void performSetPasswordNow(HWND window) {
  if (const auto refusal = newPasswordRefusal(markValid(window, kIdNewPasswordMark), markValid(window, kIdRepeatMark))) {
    win::showWarning(*refusal);
    return;
  }
  const Bytes password = win::windowTextGbk(control(window, kIdNewPassword));
  if (!ServerLink::send(buildNewPasswordRequest(recoveryAccount(), password))) return;
  const bool answered = ReplyWaiter::wait(kNewPasswordReplyName, kRecoveryWaitPolls);
  if (IsWindow(window)) RemovePropW(window, kBusyProp);
  if (!answered) {
    win::showWarning("设置新密码未响应");
    replyMailbox().clear();
    return;
  }
  replyMailbox().clear();
  if (!newPasswordSet()) return;
  // The password that was sent, whatever the box holds now.
  rememberNewPassword(password);
  if (IsWindow(window)) shell::closeDialog(window);
}

// One at a time per window, after any other request's wait.
void performSetPassword(HWND window) { shell::requestOncePerWindow(window, kBusyProp, performSetPasswordNow); }

void onCommand(HWND window, int id, int code) {
  const HWND hint = control(window, kIdHint);
  if (id == kIdSubmit) performSetPassword(window);
  if (code != EN_CHANGE) return;
  if (id == kIdNewPassword) {
    onCredentialBoxChanged(control(window, id), control(window, kIdNewPasswordMark), hint, CredentialWording::Password);
  }
  if (id == kIdRepeat) {
    onRepeatBoxChanged(control(window, id), control(window, kIdNewPassword), control(window, kIdRepeatMark), hint);
  }
}

HBRUSH onCtlColor(HWND, HDC dc, HWND child) {
  if (GetDlgCtrlID(child) == kIdHint) SetTextColor(dc, hintLineColor());
  return nullptr;
}

void onClosing(HWND window) { RemovePropW(window, kBusyProp); }

constexpr shell::DialogHandlers kHandlers{.created = onCreated,
                                          .command = onCommand,
                                          .ctlColor = onCtlColor,
                                          .paint = drawFieldCaptions,
                                          .closing = onClosing};
constexpr shell::DialogSpec kSpec{kNewPasswordWindowClass, L"设置新密码", 427, 255, shell::accountStrip(400),
                                  kControls, kIdSubmit, true};

}  // namespace

HWND createNewPasswordWindow(HWND owner) {
  if (!registerValidityMarkClass(GetModuleHandleW(nullptr))) return nullptr;
  return shell::createDialog(owner, kSpec, kHandlers);
}

namespace recovery {
void openNewPasswordWindow(HWND mainWindow) {
  if (!registerValidityMarkClass(GetModuleHandleW(nullptr))) return;
  shell::openDialog(mainWindow, kSpec, kHandlers);
}
}  // namespace recovery

}  // namespace molan::account

// LoginWindow's handlers: opening, the login action, the two check boxes, the
// auto-login timer, closing and the 忘记密码 link.
#include <atomic>
#include <vector>

#include "account/login_reply.h"
#include "session/login_state.h"
#include "account/login_window_parts_win.h"
#include "account/machine_code_win.h"
#include "account/remembered_text.h"
#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "session/user_config.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::account::login {
namespace {

constexpr wchar_t kBusyProp[] = L"MoLan.LoginBusy";
std::atomic<bool> gForgotRequested{false};

constexpr BytesView kRememberKey = "记住密码";
constexpr BytesView kAutoLoginKey = "自动登录";
constexpr BytesView kAccountKey = "记忆账户";
constexpr BytesView kPasswordKey = "记忆密码";

Bytes readSetting(BytesView key) { return readConfigValue(userConfigPath(), key); }

// The settings one click changes. They are written together once the click
// has been handled, in one replacement of the file, so that whenever the
// program stops the file holds all of a click's changes or none of them
// (never, say, 自动登录=是 without the remembered account). On failure
// "设置失败", and the click's other effects stay.
class ClickSettings {
 public:
  void set(BytesView key, BytesView value) { changes_.push_back({Bytes(key), Bytes(value)}); }
  void write() const {
    if (!writeConfigValues(userConfigPath(), changes_)) win::showWarning("设置失败");
  }

 private:
  std::vector<ConfigChange> changes_;
};

void applyAutoLogin(HWND window, ClickSettings& settings);
void applyRemember(HWND window, ClickSettings& settings);

void stopAutoLogin(HWND window) { KillTimer(window, kAutoLoginTimerId); }

// Steps 5 and 6 of a passed login: remember the texts that were sent (both in
// one replacement of the file, so they always belong together), then close.
void finishLogin(HWND window, BytesView account, BytesView password) {
  if (isYes(readSetting(kRememberKey)) &&
      !writeConfigValues(userConfigPath(), {{Bytes(kAccountKey), sealRememberedText(account)},
                                            {Bytes(kPasswordKey), sealRememberedText(password)}})) {
    win::showWarning("设置记忆账户失败");
    win::showWarning("设置记忆密码失败");
    return;
  }
  if (IsWindow(window)) shell::closeDialog(window);
}

void applyAutoLogin(HWND window, ClickSettings& settings) {
  const bool checked = isChecked(window, kIdAutoLogin);
  settings.set(kAutoLoginKey, checked ? "是" : "否");
  if (checked) {
    setChecked(window, kIdRemember, true);
    applyRemember(window, settings);
  } else {
    stopAutoLogin(window);
  }
}

void applyRemember(HWND window, ClickSettings& settings) {
  if (controlText(window, kIdAccount).empty()) {
    win::showWarning("账号不能为空");
    return;
  }
  const bool checked = isChecked(window, kIdRemember);
  settings.set(kRememberKey, checked ? "是" : "否");
  if (!checked) {
    settings.set(kAccountKey, "");
    settings.set(kPasswordKey, "");
    setChecked(window, kIdAutoLogin, false);
    applyAutoLogin(window, settings);
    return;
  }
  settings.set(kAccountKey, sealRememberedText(controlText(window, kIdAccount)));
  settings.set(kPasswordKey, sealRememberedText(controlText(window, kIdPassword)));
}

}  // namespace

HWND control(HWND window, int id) { return shell::dialogControl(window, id); }

Bytes controlText(HWND window, int id) { return win::windowTextGbk(control(window, id)); }
bool isChecked(HWND window, int id) { return SendMessageW(control(window, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
void setChecked(HWND window, int id, bool checked) {
  SendMessageW(control(window, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void onOpened(HWND window) {
  setChecked(window, kIdRemember, isYes(readSetting(kRememberKey)));
  setChecked(window, kIdAutoLogin, isYes(readSetting(kAutoLoginKey)));
  if (isChecked(window, kIdRemember)) {
    win::setWindowTextGbk(control(window, kIdAccount), openRememberedText(readSetting(kAccountKey)));
    win::setWindowTextGbk(control(window, kIdPassword), openRememberedText(readSetting(kPasswordKey)));
  }
  if (isChecked(window, kIdAutoLogin)) SetTimer(window, kAutoLoginTimerId, kAutoLoginDelayMs, nullptr);
}

void performLoginNow(HWND window) {
  const Bytes account = controlText(window, kIdAccount);
  const Bytes password = controlText(window, kIdPassword);
  if (account.empty()) {
    win::showWarning("账号不能为空");
    return;
  }
  if (!ServerLink::send(buildLoginRequest(account, password, computeMachineCode()))) return;
  const bool answered = ReplyWaiter::wait(kLoginReplyName, kLoginWaitPolls);
  if (IsWindow(window)) RemovePropW(window, kBusyProp);
  if (!answered) {
    win::showWarning("登录未响应");
    replyMailbox().clear();
    return;
  }
  replyMailbox().clear();
  if (!loginPassed()) return;
  finishLogin(window, account, password);
}

// One at a time per window, after any other request's wait.
void performLogin(HWND window) { shell::requestOncePerWindow(window, kBusyProp, performLoginNow); }

void onAutoLoginClicked(HWND window) {
  ClickSettings settings;
  applyAutoLogin(window, settings);
  settings.write();
}

void onRememberClicked(HWND window) {
  ClickSettings settings;
  applyRemember(window, settings);
  settings.write();
}

void onAutoLoginTick(HWND window) {
  stopAutoLogin(window);  // fires once per opening
  performLogin(window);
}

void onForgotPressed(HWND window) {
  requestForgotPassword();
  shell::closeDialog(window);
}

void onClosing(HWND window) {
  stopAutoLogin(window);
  RemovePropW(window, kBusyProp);
}

void requestForgotPassword() { gForgotRequested = true; }
bool takeForgotPasswordRequest() { return gForgotRequested.exchange(false); }

}  // namespace molan::account::login

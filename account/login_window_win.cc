// LoginWindow: its control table and the handlers the dialog frame calls.
// What the controls do is in login_actions_win.cc.
#include "account/login_window_win.h"

#include <commctrl.h>

#include <array>

#include "account/login_window_parts_win.h"
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using namespace login;
namespace theme = win::theme;

constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kEdit = kVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr DWORD kCheck = kVisible | WS_TABSTOP | BS_AUTOCHECKBOX;

ForgotPasswordHandler gForgotPasswordHandler = nullptr;  // window thread only

// The window's own controls, in tab order (the frame makes the title strip).
constexpr std::array<win::ControlSpec, 6> kControls = {{
    {L"编辑框_账号", WC_EDITW, kEdit, 120, 72, 264, 25, L"", kIdAccount},
    {L"编辑框_密码", WC_EDITW, kEdit | ES_PASSWORD, 120, 112, 264, 24, L"", kIdPassword},
    {L"选择框_记住密码", WC_BUTTONW, kCheck, 120, 152, 88, 24, L"记住密码", kIdRemember},
    {L"选择框_自动登录", WC_BUTTONW, kCheck, 216, 152, 88, 24, L"自动登录", kIdAutoLogin},
    {L"透明标签_忘记密码", WC_STATICW, kVisible | SS_NOTIFY | SS_CENTERIMAGE, 328, 152, 56, 24, L"忘记密码", kIdForgot},
    {L"超级按钮_登录", WC_BUTTONW, kVisible | WS_TABSTOP | BS_OWNERDRAW, 120, 192, 264, 32, L"登      录", kIdLogin},
}};

// Labels in front of the two boxes; they carry no design name of the table.
void drawFieldCaptions(HWND, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::kTextMuted);
  const win::SelectObjectScope font(dc, theme::uiFont(15));
  RECT account{40, 72, 112, 97};
  RECT password{40, 112, 112, 136};
  DrawTextW(dc, L"账号", -1, &account, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  DrawTextW(dc, L"密码", -1, &password, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
}

void onCreated(HWND window) {
  for (const int id : {kIdAccount, kIdPassword}) shell::dressInputBox(control(window, id));
  SendMessageW(control(window, kIdPassword), EM_SETPASSWORDCHAR, L'*', 0);
  shell::makeLink(control(window, kIdForgot), kLinkFontHeight);
  onOpened(window);
  SetFocus(control(window, kIdAccount));
}

void onCommand(HWND window, int id, int code) {
  switch (id) {
    case kIdLogin: performLogin(window); break;
    case kIdRemember:
      if (code == BN_CLICKED) onRememberClicked(window);
      break;
    case kIdAutoLogin:
      if (code == BN_CLICKED) onAutoLoginClicked(window);
      break;
    case kIdForgot:
      if (code == STN_CLICKED || code == shell::kLinkPressed) onForgotPressed(window);
      break;
    default: break;
  }
}

void onTimer(HWND window, UINT_PTR id) {
  if (id == kAutoLoginTimerId) onAutoLoginTick(window);
}

constexpr shell::DialogHandlers kHandlers{
    .created = onCreated, .command = onCommand, .timer = onTimer, .paint = drawFieldCaptions, .closing = onClosing};

constexpr shell::DialogSpec kSpec{kLoginWindowClass, kLoginWindowTitle, kLoginWindowWidth, kLoginWindowHeight,
                                  shell::accountStrip(400), kControls, kIdLogin, true};

}  // namespace

HWND createLoginWindow(HWND owner) { return shell::createDialog(owner, kSpec, kHandlers); }

void openLoginWindow(HWND mainWindow) {
  shell::openDialog(mainWindow, kSpec, kHandlers);
  if (takeForgotPasswordRequest() && gForgotPasswordHandler) gForgotPasswordHandler(mainWindow);
}

void setForgotPasswordHandler(ForgotPasswordHandler handler) { gForgotPasswordHandler = handler; }

}  // namespace molan::account

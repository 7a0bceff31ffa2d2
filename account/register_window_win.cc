// RegisterWindow: its control table and the handlers the dialog frame calls.
// What the controls do is in register_actions_win.cc.
#include "account/register_window_win.h"

#include <commctrl.h>

#include <array>

#include "account/credential_boxes_win.h"
#include "account/register_window_parts_win.h"
#include "account/validity_mark_win.h"
#include "base/theme_win.h"
#include "base/win_handles.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using namespace registration;
namespace theme = win::theme;

constexpr DWORD kVisible = WS_VISIBLE;
constexpr DWORD kEdit = kVisible | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
constexpr int kMark = kValidityMarkSize;

// The window's own controls in tab order, top to bottom (the frame makes the title strip).
constexpr std::array<win::ControlSpec, 11> kControls = {{
    {L"编辑框_账号", WC_EDITW, kEdit, 120, 72, 200, 25, L"", kIdAccount},
    {L"图片框_账号合法", kValidityMarkClass, kVisible, 328, 72, kMark, kMark, L"", kIdAccountMark},
    {L"编辑框_密码", WC_EDITW, kEdit, 120, 112, 200, 24, L"", kIdPassword},
    {L"图片框_密码合法", kValidityMarkClass, kVisible, 328, 112, kMark, kMark, L"", kIdPasswordMark},
    {L"编辑框_重复密码", WC_EDITW, kEdit | ES_PASSWORD, 120, 152, 200, 24, L"", kIdRepeat},
    {L"图片框_重复密码合法", kValidityMarkClass, kVisible, 328, 152, kMark, kMark, L"", kIdRepeatMark},
    {L"编辑框_安全问题", WC_EDITW, kEdit, 120, 192, 200, 24, L"", kIdQuestion},
    {L"编辑框_安全答案", WC_EDITW, kEdit, 120, 232, 200, 24, L"", kIdAnswer},
    {L"选择框_阅读并同意用户协议", WC_BUTTONW, kVisible | WS_TABSTOP | BS_AUTOCHECKBOX, 152, 264, 144, 16,
     L"阅读并同意用户协议", kIdAgreement},
    {L"超级按钮_注册", WC_BUTTONW, kVisible | WS_TABSTOP | BS_OWNERDRAW, 120, 288, 200, 32, L"注      册", kIdRegister},
    {L"标签_提示", WC_STATICW, kVisible | SS_LEFT, 120, 328, 200, 48, L"", kIdHint},
}};

// Labels in front of the five boxes; they carry no design name of the table.
void drawFieldCaptions(HWND, HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, theme::kTextMuted);
  const win::SelectObjectScope font(dc, theme::uiFont(15));
  struct Caption {
    const wchar_t* text;
    int top, height;
  };
  static constexpr Caption kCaptions[] = {
      {L"账      号", 72, 25}, {L"密      码", 112, 24}, {L"重复密码", 152, 24},
      {L"安全问题", 192, 24},   {L"安全答案", 232, 24},
  };
  for (const Caption& c : kCaptions) {
    RECT r{32, c.top, 112, c.top + c.height};
    DrawTextW(dc, c.text, -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

void onCreated(HWND window) {
  for (const int id : {kIdAccount, kIdPassword, kIdRepeat, kIdQuestion, kIdAnswer}) {
    shell::dressInputBox(control(window, id));
  }
  shell::makeLink(control(window, kIdAgreement), 13);
  onOpened(window);
}

void onCommand(HWND window, int id, int code) {
  switch (id) {
    case kIdRegister: performRegister(window); break;
    case kIdAgreement:
      if (code == BN_CLICKED) onAgreementClicked(window);
      break;
    case kIdAccount:
    case kIdPassword:
    case kIdRepeat:
    case kIdQuestion:
    case kIdAnswer:
      if (code == EN_CHANGE) onBoxChanged(window, id);
      if (code == EN_SETFOCUS) onBoxFocused(window, id);
      break;
    default: break;
  }
}

HBRUSH onCtlColor(HWND, HDC dc, HWND child) {
  switch (GetDlgCtrlID(child)) {
    case kIdAccount:
    case kIdPassword: SetTextColor(dc, inputTextColor(child)); break;
    case kIdHint: SetTextColor(dc, hintLineColor()); break;
    case kIdAgreement: SetTextColor(dc, shell::kLinkColor); break;
    default: break;
  }
  return nullptr;
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated,
                                          .command = onCommand,
                                          .ctlColor = onCtlColor,
                                          .paint = drawFieldCaptions,
                                          .closing = onClosing};
constexpr shell::DialogSpec kSpec{kRegisterWindowClass, L"注册", kRegisterWindowWidth, kRegisterWindowHeight,
                                  shell::accountStrip(352), kControls, kIdRegister, true};

}  // namespace

HWND createRegisterWindow(HWND owner) {
  if (!registerValidityMarkClass(GetModuleHandleW(nullptr))) return nullptr;
  return shell::createDialog(owner, kSpec, kHandlers);
}

void openRegisterWindow(HWND mainWindow) {
  if (!registerValidityMarkClass(GetModuleHandleW(nullptr))) return;
  shell::openDialog(mainWindow, kSpec, kHandlers);
}

namespace registration {
HWND control(HWND window, int id) { return shell::dialogControl(window, id); }
}  // namespace registration

}  // namespace molan::account

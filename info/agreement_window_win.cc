// AgreementWindow: its control table and handlers; the frame does the rest.
#include "info/agreement_window_win.h"

#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/theme_win.h"
#include "info/agreement_text.h"
#include "info/text_view_win.h"
#include "shell/dialog_frame_win.h"
#include "shell/main_window_controls_win.h"
#include "shell/panel_win.h"

namespace molan::info {
namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;
constexpr int kIdText = 200;
constexpr int kIdBottomBar = 201;

constexpr DWORD kTextStyle = kDialogTextViewStyle | ES_LEFT;

constexpr std::array<win::ControlSpec, 3> kControls = {{
    {L"编辑框1", WC_EDITW, kTextStyle, 8, 56, 592, 296, L"", kIdText},
    {L"外形框_标题栏2", shell::kPanelClass, WS_VISIBLE | WS_CLIPCHILDREN, 0, 352, kWidth, 48, L"", kIdBottomBar},
    {L"超级按钮_确定", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 512, 8, 80, 32, L"确定", IDOK,
     L"外形框_标题栏2"},
}};

void onCreated(HWND window) {
  const HWND text = shell::dialogControl(window, kIdText);
  // The agreement is longer than an edit box takes by default (32 K characters would do; set it explicitly).
  SendMessageW(text, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);
  win::setWindowTextGbk(text, agreementText());
  SendMessageW(text, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 6));
  makeDialogTextView(text);
  shell::setPanelLook(shell::dialogControl(window, kIdBottomBar), win::theme::kPageBack);
}

void onCommand(HWND window, int id, int) {
  if (id == IDOK) shell::closeDialog(window);
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated, .command = onCommand};
constexpr shell::DialogSpec kSpec{kAgreementWindowClass, kAgreementWindowTitle, kWidth, kHeight,
                                  shell::infoStrip(576), kControls, IDOK, true};

}  // namespace

void openAgreementWindow(HWND owner) { shell::openDialog(owner, kSpec, kHandlers); }

HWND createAgreementWindow(HWND owner) { return shell::createDialog(owner, kSpec, kHandlers); }

}  // namespace molan::info

// AboutWindow and SettingsWindow: their control tables and handlers.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/theme_win.h"
#include "info/agreement_window_win.h"
#include "info/info_windows_win.h"
#include "session/version_identity_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::info {
namespace {

constexpr int kWidth = 427;
constexpr int kHeight = 250;
constexpr int kIdAgreementLink = 200;
constexpr int kIdVersion = 201;
constexpr int kLabelFont = 12;  // the captions fit their design places ("版本号：" its 48 pixels)

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kOkButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

constexpr std::array<win::ControlSpec, 6> kAboutControls = {{
    {L"标签1", WC_STATICW, kLabel, 16, 64, 152, 16, L"墨澜 （文字识别  OCR）", 202},
    {L"透明标签_查看用户协议", WC_STATICW, kLabel | SS_NOTIFY, 328, 64, 80, 16, L"查看用户协议", kIdAgreementLink},
    {L"标签2", WC_STATICW, kLabel, 16, 88, 48, 16, L"版本号：", 203},
    {L"标签_版本号", WC_STATICW, kLabel, 72, 88, 64, 16, L"版本号", kIdVersion},
    {L"标签3", WC_STATICW, kLabel, 16, 120, 392, 40,
     L"       此工具为青柯个人编写，有任何意见或建议、功能扩展或定制，欢迎在反馈留言联系我。", 204},
    {L"超级按钮_确定", WC_BUTTONW, kOkButton, 328, 200, 80, 32, L"确定", IDOK},
}};

constexpr std::array<win::ControlSpec, 1> kSettingsControls = {{
    {L"超级按钮_确定", WC_BUTTONW, kOkButton, 328, 200, 80, 32, L"确定", IDOK},
}};

bool gAgreementOpen = false;  // window thread only

void onAboutCreated(HWND window) {
  for (const int id : {202, 203, kIdVersion, 204}) {
    SendMessageW(shell::dialogControl(window, id), WM_SETFONT, reinterpret_cast<WPARAM>(win::theme::uiFont(kLabelFont)),
                 FALSE);
  }
  shell::makeLink(shell::dialogControl(window, kIdAgreementLink), kLabelFont);
  // The client's own version in the short form (major.minor); empty when it cannot be read.
  Bytes error;
  win::setWindowTextGbk(shell::dialogControl(window, kIdVersion), session::readVersionText("", error));
}

void onAboutCommand(HWND window, int id, int code) {
  if (id == IDOK) shell::closeDialog(window);
  // A press on the link (STN_CLICKED; the frame's own link notice would come
  // on top of it for the same press) opens the agreement once, over this window.
  if (id == kIdAgreementLink && code == STN_CLICKED && !gAgreementOpen) {
    gAgreementOpen = true;
    openAgreementWindow(window);
    gAgreementOpen = false;
  }
}

void onSettingsCommand(HWND window, int id, int) {
  if (id == IDOK) shell::closeDialog(window);
}

constexpr shell::DialogHandlers kAboutHandlers{.created = onAboutCreated, .command = onAboutCommand};
constexpr shell::DialogSpec kAboutSpec{L"MoLan.AboutWindow", L"关于墨澜", kWidth, kHeight, shell::infoStrip(400),
                                       kAboutControls, IDOK, true};
constexpr shell::DialogHandlers kSettingsHandlers{.command = onSettingsCommand};
constexpr shell::DialogSpec kSettingsSpec{L"MoLan.SettingsWindow", L"设置", kWidth, kHeight, shell::infoStrip(400),
                                          kSettingsControls, IDOK, true};

}  // namespace

void openAboutWindow(HWND owner) { shell::openDialog(owner, kAboutSpec, kAboutHandlers); }
void openSettingsWindow(HWND owner) { shell::openDialog(owner, kSettingsSpec, kSettingsHandlers); }
HWND createAboutWindow(HWND owner) { return shell::createDialog(owner, kAboutSpec, kAboutHandlers); }
HWND createSettingsWindow(HWND owner) { return shell::createDialog(owner, kSettingsSpec, kSettingsHandlers); }

}  // namespace molan::info

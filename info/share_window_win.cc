// ShareWindow ("分享"): the share link and its QR picture, each with a button
// that copies it to the clipboard. Both are fixed when the client is built.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/theme_win.h"
#include "info/info_windows_win.h"
#include "info/share_clipboard_win.h"
#include "molan/share_link.h"
#include "shell/dialog_frame_win.h"

namespace molan::info {
namespace {

constexpr int kIdLink = 200;
constexpr int kIdCopyLink = 201;
constexpr int kIdQr = 202;
constexpr int kIdCopyQr = 203;
constexpr wchar_t kQrResource[] = L"MOLAN_SHARE_QR";

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;

constexpr std::array<win::ControlSpec, 6> kControls = {{
    {L"标签1", WC_STATICW, kLabel, 8, 56, 48, 24, L"链   接：", 204},
    {L"编辑框_链接", WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 64, 56, 248, 24, L"", kIdLink},
    {L"超级按钮_复制链接", WC_BUTTONW, kButton, 312, 56, 80, 24, L"复制链接", kIdCopyLink},
    {L"标签2", WC_STATICW, kLabel, 8, 88, 48, 24, L"二维码：", 205},
    {L"图片框_二维码", WC_STATICW, WS_VISIBLE | SS_BITMAP, 64, 88, 200, 200, L"", kIdQr},
    {L"超级按钮_复制二维码", WC_BUTTONW, kButton, 312, 256, 80, 24, L"复制二维码", kIdCopyQr},
}};

// The window keeps its picture (loaded from the resource) until it is destroyed.
void onCreated(HWND window) {
  win::setWindowTextGbk(shell::dialogControl(window, kIdLink), MOLAN_SHARE_LINK);
  const auto picture = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), kQrResource, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  const HWND box = shell::dialogControl(window, kIdQr);
  SendMessageW(box, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture));
  SetWindowPos(box, nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);  // shown 1:1
  // The captions fit their 48-pixel design places in a 12-pixel face.
  for (const int id : {204, 205}) {
    SendMessageW(shell::dialogControl(window, id), WM_SETFONT, reinterpret_cast<WPARAM>(win::theme::uiFont(12)),
                 FALSE);
  }
  shell::dressInputBox(shell::dialogControl(window, kIdLink));
}

void onClosing(HWND window) {
  const HWND box = shell::dialogControl(window, kIdQr);
  if (const auto picture = reinterpret_cast<HBITMAP>(SendMessageW(box, STM_SETIMAGE, IMAGE_BITMAP, 0))) {
    DeleteObject(picture);
  }
}

// CopyShareLink: the link box's text as GBK text with its terminator.
void copyShareLink(HWND window) {
  putGbkTextOnClipboard(window, win::windowTextGbk(shell::dialogControl(window, kIdLink)));
  win::showMessage("已将链接复制到剪贴板，可在QQ、微信、邮箱等社交工具直接粘贴分享给朋友", "", win::MessageIcon::None);
}

// CopyShareQr: the picture box's picture as a device-dependent bitmap.
void copyShareQr(HWND window) {
  const HWND box = shell::dialogControl(window, kIdQr);
  putBitmapOnClipboard(window, reinterpret_cast<HBITMAP>(SendMessageW(box, STM_GETIMAGE, IMAGE_BITMAP, 0)));
  win::showMessage("已将二维码复制到剪贴板，可在QQ、微信、邮箱等社交工具直接粘贴分享给朋友", "", win::MessageIcon::None);
}

void onCommand(HWND window, int id, int) {
  if (id == kIdCopyLink) copyShareLink(window);
  if (id == kIdCopyQr) copyShareQr(window);
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated, .command = onCommand, .closing = onClosing};
constexpr shell::DialogSpec kSpec{kShareWindowClass, L"分享", 400, 298, shell::infoStrip(376), kControls, 0, false};

}  // namespace

HWND openShareWindow(HWND owner) {
  if (const HWND open = bringOwnWindowToFront(kShareWindowClass)) return open;
  return shell::openDialog(owner, kSpec, kHandlers);
}

}  // namespace molan::info

#pragma once
// AccountPanel: the small modeless panel that drops down under the title
// bar's account box while the mouse is over it, with the account name, the
// balance, 修改密码 and 退出登录.
#include <windows.h>

namespace molan::account {

inline constexpr wchar_t kAccountPanelClass[] = L"MoLan.AccountPanel";

// Hover on 图片框_账户 or 透明标签_账户: opens the panel under the account
// box, unless one is open already. Returns the panel (null on failure).
HWND openAccountPanel(HWND mainWindow);
// The open panel, or null.
HWND accountPanel();

// Local log out: the title bar's account box gives way to 注册 and 登录 again
// and LoginState is cleared; nothing is sent and UserConfig is untouched.
void logOut(HWND mainWindow);

}  // namespace molan::account

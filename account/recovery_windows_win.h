#pragma once
// Password recovery: SecurityCheckWindow, then NewPasswordWindow, both modal
// and owned by MainWindow.
#include <windows.h>

namespace molan::account {

inline constexpr wchar_t kSecurityCheckWindowClass[] = L"MoLan.SecurityCheckWindow";
inline constexpr wchar_t kNewPasswordWindowClass[] = L"MoLan.NewPasswordWindow";

// Opens SecurityCheckWindow modal; when its check passes it closes and
// NewPasswordWindow opens in its place. Returns when recovery has ended.
void openSecurityCheckWindow(HWND mainWindow);

// Create and show without a modal loop (for tests). Null on failure.
HWND createSecurityCheckWindow(HWND owner);
HWND createNewPasswordWindow(HWND owner);

// The two reply handlers, registered by registerAccounts.
void registerRecoveryReplies();

}  // namespace molan::account

#pragma once
// AgreementWindow ("用户协议"): the fixed user agreement in a read-only box
// that scrolls vertically, and 确定 to close.
#include <windows.h>

namespace molan::info {

inline constexpr wchar_t kAgreementWindowClass[] = L"MoLan.AgreementWindow";
inline constexpr wchar_t kAgreementWindowTitle[] = L"用户协议";

// Opens AgreementWindow modal over `owner` and returns when it has closed;
// every other window of the thread takes no input meanwhile. Opened from
// AboutWindow with AboutWindow as owner, closing it returns there.
void openAgreementWindow(HWND owner);

// The same without the modal loop (for tests): the window, or null.
HWND createAgreementWindow(HWND owner);

}  // namespace molan::info

#pragma once
// RegisterWindow: the modal registration dialog owned by MainWindow.
#include <windows.h>

namespace molan::account {

inline constexpr wchar_t kRegisterWindowClass[] = L"MoLan.RegisterWindow";
inline constexpr int kRegisterWindowWidth = 380;
inline constexpr int kRegisterWindowHeight = 384;

// Opens RegisterWindow as a modal dialog owned by `mainWindow` and returns
// when it has closed.
void openRegisterWindow(HWND mainWindow);
// Creates and shows the window without a modal loop (for tests). Null when it
// cannot be created.
HWND createRegisterWindow(HWND owner);

// What the agreement check box opens after it has toggled: the user
// agreement, modal, owned by MainWindow (bound at program entry, so that the
// account windows need not know the information windows). Called on the
// window thread with MainWindow (null when the register window has no owner).
using AgreementOpener = void (*)(HWND mainWindow);
void setAgreementOpener(AgreementOpener opener);

// The registration-reply handler's work, registered by registerAccounts.
void registerRegistrationReply();

}  // namespace molan::account

#pragma once
// Pieces shared by the two password-recovery windows: control ids and the
// hand-over from the security check to the new-password window.
#include <windows.h>

#include "base/bytes.h"

namespace molan::account::recovery {

// Each window's submit button is IDOK, the default button: Enter sends.
enum ControlId : int {
  kIdSubmit = IDOK,
  kIdAccount = 200,  // SecurityCheckWindow
  kIdQuestion,
  kIdAnswer,
  kIdNewPassword = 210,  // NewPasswordWindow
  kIdRepeat,
  kIdNewPasswordMark,
  kIdRepeatMark,
  kIdHint,
};

inline constexpr BytesView kRememberKey = "记住密码";
inline constexpr BytesView kRememberedPasswordKey = "记忆密码";

// Set when a passed check closed SecurityCheckWindow, so that NewPasswordWindow
// opens once the check window's modal loop has ended; taking it resets it.
void requestNewPassword();
bool takeNewPasswordRequest();

// Opens NewPasswordWindow modal; returns when it has closed.
void openNewPasswordWindow(HWND mainWindow);

}  // namespace molan::account::recovery

#pragma once
// Pieces of RegisterWindow shared by its files: control ids and the handlers
// the window's dispatch calls.
#include <windows.h>

namespace molan::account::registration {

// 注册 is IDOK, the default button: Enter registers.
enum ControlId : int {
  kIdRegister = IDOK,
  kIdAccount = 200,
  kIdPassword,
  kIdRepeat,
  kIdQuestion,
  kIdAnswer,
  kIdAccountMark,
  kIdPasswordMark,
  kIdRepeatMark,
  kIdAgreement,
  kIdHint,
};

HWND control(HWND window, int id);

// Handlers (register_actions_win.cc).
void onOpened(HWND window);
void onBoxChanged(HWND window, int id);
void onBoxFocused(HWND window, int id);
void onAgreementClicked(HWND window);
void performRegister(HWND window);
void onClosing(HWND window);

}  // namespace molan::account::registration

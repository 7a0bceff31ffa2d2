#pragma once
// Inside the dialog frame: the state each frame window keeps (a window
// property, owned by the window and freed when it is destroyed) and the
// pieces its files share.
#include <windows.h>

#include <vector>

#include "shell/dialog_frame_win.h"

namespace molan::shell::frame {

struct DialogState {
  const DialogSpec* spec;
  const DialogHandlers* handlers;
  std::vector<HWND> disabled;  // windows a modal opening disabled, enabled again on close
  HWND lastFocus = nullptr;    // the focused control when the window was last deactivated
  bool finished = false;       // closing handler ran and windows were enabled again
};

DialogState* stateOf(HWND window);
LRESULT CALLBACK dialogProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);

// Runs the closing handler and enables the disabled windows again, once.
void finishDialog(HWND window);

// Creation pieces (dialog_strip_win.cc): the strip's controls, and the looks
// the frame gives to the table's controls.
bool createStrip(HWND window, const DialogSpec& spec);
void dressControls(HWND window, const DialogSpec& spec);

// Message pieces (dialog_looks_win.cc).
bool drawFrameItem(HWND window, const DRAWITEMSTRUCT& item);
HBRUSH frameCtlColor(HWND window, HDC dc, HWND child);
// WM_SETCURSOR over a link: hand pointer, underline on hover, press reported.
bool onLinkCursor(HWND window, HWND child, UINT mouseMessage);
bool isAccentButtonName(HWND control);

}  // namespace molan::shell::frame

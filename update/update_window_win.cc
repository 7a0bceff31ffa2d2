#include "update/update_window_win.h"

#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/gbk_win.h"
#include "base/theme_win.h"
#include "update/update_reply.h"
#include "base/win_handles.h"
#include "base/window_thread_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::update {
namespace {

constexpr int kCaptionId = 200, kTrackId = 201, kBarId = 202, kPercentId = 203;
constexpr COLORREF kTrackColor = RGB(232, 236, 242);

// The bar is drawn by its three controls: the track, the filled part above
// it and the percentage above both, which paints the pieces of track and bar
// under its own place before its text (siblings clip each other).
constexpr DWORD kBarStyle = WS_VISIBLE | WS_CLIPSIBLINGS | SS_OWNERDRAW;
constexpr std::array<win::ControlSpec, 4> kControls = {{
    {L"标签_更新进度", WC_STATICW, WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 24, 24, 256, 24, L"更新进度：", kCaptionId},
    {L"外形框_进度条底框", WC_STATICW, kBarStyle, 24, 56, 504, 24, L"", kTrackId},
    {L"标签_更新进度条", WC_STATICW, kBarStyle, 24, 56, 0, 24, L"", kBarId},
    {L"透明标签_更新百分比", WC_STATICW, kBarStyle, 240, 56, 80, 24, L"0%", kPercentId},
}};

// The one UpdateWindow; touched on the window thread only.
HWND gWindow = nullptr;

RECT placeInWindow(HWND control) {
  RECT r{};
  GetWindowRect(control, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void fill(HDC dc, const RECT& r, COLORREF colour) {
  win::UniqueBrush brush(CreateSolidBrush(colour));
  FillRect(dc, &r, brush.get());
}

// The percentage: the track and the filled part under it, then the text.
void drawPercent(HWND window, const DRAWITEMSTRUCT& item) {
  const RECT own = placeInWindow(item.hwndItem);
  const RECT bar = placeInWindow(shell::dialogControl(window, kBarId));
  fill(item.hDC, item.rcItem, kTrackColor);
  const int filledRight = std::min<int>(bar.right - own.left, item.rcItem.right);
  if (filledRight > 0) fill(item.hDC, RECT{0, 0, filledRight, item.rcItem.bottom}, win::theme::kAccent);
  wchar_t text[32] = {};
  GetWindowTextW(item.hwndItem, text, 32);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, win::theme::kText);
  const HGDIOBJ old = SelectObject(item.hDC, win::theme::uiFont(14, FW_SEMIBOLD));
  RECT r = item.rcItem;
  DrawTextW(item.hDC, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(item.hDC, old);
}

bool onDrawItem(HWND window, const DRAWITEMSTRUCT& item) {
  switch (item.CtlID) {
    case kTrackId: fill(item.hDC, item.rcItem, kTrackColor); return true;
    case kBarId: fill(item.hDC, item.rcItem, win::theme::kAccent); return true;
    case kPercentId: drawPercent(window, item); return true;
    default: return false;
  }
}

void onCreated(HWND window) {
  // Z-order: percentage on top, then the filled part, then the track.
  SetWindowPos(shell::dialogControl(window, kBarId), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(shell::dialogControl(window, kPercentId), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// The update cannot be called off from its window: the download goes on.
bool onCloseRequested(HWND) { return false; }
void onClosing(HWND window) {
  if (gWindow == window) gWindow = nullptr;
}

constexpr shell::DialogHandlers kHandlers{
    .created = onCreated, .drawItem = onDrawItem, .closeRequested = onCloseRequested, .closing = onClosing};
constexpr shell::DialogSpec kSpec{kUpdateWindowClass, L"更新", 560, 150, shell::kNoStrip, kControls,
                                  0, false, true, true};

void setProgress(float fraction) {
  if (!gWindow) return;
  const HWND track = shell::dialogControl(gWindow, kTrackId);
  const HWND bar = shell::dialogControl(gWindow, kBarId);
  const HWND percent = shell::dialogControl(gWindow, kPercentId);
  const RECT trackPlace = placeInWindow(track);
  const RECT barPlace = placeInWindow(bar);
  SetWindowPos(bar, nullptr, 0, 0, progressWidth(trackPlace.right - trackPlace.left, fraction),
               barPlace.bottom - barPlace.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  win::setWindowTextGbk(percent, progressText(fraction));
  InvalidateRect(percent, nullptr, TRUE);
  UpdateWindow(gWindow);
}

}  // namespace

HWND openUpdateWindow(HWND mainWindow) {
  HWND opened = nullptr;
  win::runOnWindowThread([&] {
    if (gWindow) closeUpdateWindow();
    gWindow = shell::openDialog(mainWindow, kSpec, kHandlers);
    if (gWindow) win::setWindowTextGbk(shell::dialogControl(gWindow, kPercentId), "0%");
    opened = gWindow;
  });
  return opened;
}

void ShowDownloadProgress(float fraction) {
  win::runOnWindowThread([fraction] { setProgress(fraction); });
}

void showUpdateFinished() {
  win::runOnWindowThread([] {
    if (gWindow) win::setWindowTextGbk(shell::dialogControl(gWindow, kCaptionId), "更新完成，启动新版本 >>>");
  });
}

void closeUpdateWindow() {
  win::runOnWindowThread([] {
    if (gWindow) shell::closeDialog(gWindow);
    gWindow = nullptr;
  });
}

HWND updateWindow() { return gWindow; }

}  // namespace molan::update

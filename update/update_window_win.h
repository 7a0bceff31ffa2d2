#pragma once
// UpdateWindow ("更新", 560 × 150): the download's progress while the main
// window is hidden. Every function runs its window work on the window thread
// and may be called from any thread; all do nothing when the window is not open.
#include <windows.h>

namespace molan::update {

inline constexpr wchar_t kUpdateWindowClass[] = L"MoLan.UpdateWindow";

// Opens the window modeless, owned by the main window, bar empty and "0%".
HWND openUpdateWindow(HWND mainWindow);
// The bar's width is the track's × fraction (truncated), the text "37.50%".
void ShowDownloadProgress(float fraction);
// The caption becomes "更新完成，启动新版本 >>>".
void showUpdateFinished();
void closeUpdateWindow();
HWND updateWindow();

}  // namespace molan::update

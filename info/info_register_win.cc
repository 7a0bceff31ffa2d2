// The information windows' hooks into the main window and the reply dispatch.
#include "info/info_windows_win.h"
#include "shell/main_window_win.h"

namespace molan::info {

// Defined beside their windows.
void registerNoticeReply();
void registerFeedbackReply();

namespace {

struct ClassSearch {
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK matchClass(HWND window, LPARAM lp) {
  auto& search = *reinterpret_cast<ClassSearch*>(lp);
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (wcscmp(name, search.className) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

void onShareButton(HWND main, HWND) { openShareWindow(main); }
void onMessageButton(HWND main, HWND) { openMessageWindow(main); }
void onNoticeItem(HWND main) { openNoticeWindow(main); }
void onFeedbackItem(HWND main) { openFeedbackWindow(main); }
void onSettingsItem(HWND main) { openSettingsWindow(main); }
void onAboutItem(HWND main) { openAboutWindow(main); }

}  // namespace

HWND findOwnWindow(const wchar_t* className) {
  ClassSearch search{className, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), matchClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND bringOwnWindowToFront(const wchar_t* className) {
  const HWND open = findOwnWindow(className);
  if (open) SetForegroundWindow(open);
  return open;
}

void registerInformation() {
  shell::setCommandHandler(L"图形按钮_分享", onShareButton);
  shell::setCommandHandler(L"图形按钮_消息", onMessageButton);
  shell::setMenuHandler(L"公告", onNoticeItem);
  shell::setMenuHandler(L"反馈留言", onFeedbackItem);
  shell::setMenuHandler(L"设置", onSettingsItem);
  shell::setMenuHandler(L"关于", onAboutItem);
  registerNoticeReply();
  registerFeedbackReply();
}

}  // namespace molan::info

#pragma once
// The information windows of the client and their hooks into the main
// window: 公告 (NoticeWindow), 反馈留言 (FeedbackWindow), 设置 (SettingsWindow)
// and 关于 (AboutWindow) of the menu "设置菜单"; the title bar's share button
// (ShareWindow) and message button (MessageWindow). AgreementWindow is in
// agreement_window_win.h. Every function runs on the window thread.
#include <windows.h>

namespace molan::info {

inline constexpr wchar_t kNoticeWindowClass[] = L"MoLan.NoticeWindow";
inline constexpr wchar_t kFeedbackWindowClass[] = L"MoLan.FeedbackWindow";
inline constexpr wchar_t kMessageWindowClass[] = L"MoLan.MessageWindow";
inline constexpr wchar_t kShareWindowClass[] = L"MoLan.ShareWindow";

// Called once at program entry, before the server link starts: binds the menu
// items and picture buttons, and registers the announcement and feedback
// reply handlers with the reply dispatch.
void registerInformation();

// NoticeWindow ("公告"), modeless: opens, then fetches the announcement (the
// request and its bounded wait run before this returns; opened while another
// request waits, once that wait has ended). When one is open
// already it comes to the front instead. Returns the window, or null.
HWND openNoticeWindow(HWND owner);

// FeedbackWindow ("反馈留言"), modal: returns when it has closed.
void openFeedbackWindow(HWND owner);
HWND createFeedbackWindow(HWND owner);  // without the modal loop (for tests)

// 图形按钮_消息: MessageWindow ("消息", modeless, an empty view) for a logged-in
// user; otherwise "登录后才能接收并查看消息". Returns the window, or null.
HWND openMessageWindow(HWND owner);

// ShareWindow ("分享"), modeless; an open one comes to the front instead.
HWND openShareWindow(HWND owner);

// AboutWindow ("关于墨澜") and SettingsWindow ("设置"): modal over `owner`,
// returning when closed.
void openAboutWindow(HWND owner);
void openSettingsWindow(HWND owner);
HWND createAboutWindow(HWND owner);  // without the modal loop (for tests)
HWND createSettingsWindow(HWND owner);

// The top-level window of the calling thread with this class; null when none.
HWND findOwnWindow(const wchar_t* className);

// For the modeless windows that open once: an open window of this class (see
// findOwnWindow) comes to the front and is returned; null when none is open.
HWND bringOwnWindowToFront(const wchar_t* className);

}  // namespace molan::info

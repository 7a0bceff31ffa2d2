// FeedbackWindow ("反馈留言"): a message of up to 200 bytes from a logged-in
// user, sent with 确定; the window closes when the server has accepted it.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "session/login_state.h"
#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/theme_win.h"
#include "base/window_thread_win.h"
#include "info/feedback_request.h"
#include "info/gbk_limit_win.h"
#include "info/info_windows_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"
#include "shell/shadow_win.h"

namespace molan::info {
namespace {

constexpr int kIdMessage = 200;
constexpr wchar_t kBusyProp[] = L"MoLan.FeedbackBusy";

constexpr std::array<win::ControlSpec, 2> kControls = {{
    {L"编辑框_留言", WC_EDITW,
     WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, 8, 56, 408, 144, L"",
     kIdMessage},
    {L"超级按钮_确定", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 336, 208, 80, 32, L"确定", IDOK},
}};

void onCreated(HWND window) {
  const HWND message = shell::dialogControl(window, kIdMessage);
  SendMessageW(message, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 6));
  shell::AttachFrameBorder(message, win::theme::kFrameBorder);
  limitGbkBytes(message, kFeedbackMaxBytes);
}

// Send feedback: login and length checks, the request, the bounded wait.
// The window stays open with the message after every failure.
void sendFeedbackNow(HWND window) {
  const Bytes message = win::windowTextGbk(shell::dialogControl(window, kIdMessage));
  switch (checkFeedback(loginState().account, message)) {
    case FeedbackCheck::LoggedOut: win::showInfo(kFeedbackLoggedOutMessage); return;
    case FeedbackCheck::TooShort: win::showWarning(kFeedbackTooShortMessage); return;
    case FeedbackCheck::Send: break;
  }
  if (!ServerLink::send(buildFeedbackRequest(message))) return;
  const bool answered = ReplyWaiter::wait(kFeedbackReplyName, kFeedbackWaitPolls);
  if (IsWindow(window)) RemovePropW(window, kBusyProp);  // the accepted reply may have closed it
  if (!answered) win::showWarning(kFeedbackNoReplyMessage);
  replyMailbox().clear();
}

// One at a time per window, after any other request's wait.
void sendFeedback(HWND window) { shell::requestOncePerWindow(window, kBusyProp, sendFeedbackNow); }

void onCommand(HWND window, int id, int) {
  if (id == IDOK) sendFeedback(window);
}

void onClosing(HWND window) { RemovePropW(window, kBusyProp); }

// Network thread.
void onFeedbackReply(const Bytes& reply) {
  switch (feedbackStatusOf(reply)) {
    case FeedbackStatus::Busy: win::showInfo("服务器网络繁忙，请稍后重试"); break;
    case FeedbackStatus::Accepted:
      win::showInfo(kFeedbackAcceptedStatus);
      win::runOnWindowThread([] {
        if (const HWND window = findOwnWindow(kFeedbackWindowClass)) shell::closeDialog(window);
      });
      break;
    case FeedbackStatus::Other: break;
  }
  replyMailbox().set(kFeedbackReplyName);
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated, .command = onCommand, .closing = onClosing};
constexpr shell::DialogSpec kSpec{kFeedbackWindowClass, L"反馈留言", 424, 248, shell::accountStrip(400), kControls,
                                  IDOK, true};

}  // namespace

void openFeedbackWindow(HWND owner) { shell::openDialog(owner, kSpec, kHandlers); }
HWND createFeedbackWindow(HWND owner) { return shell::createDialog(owner, kSpec, kHandlers); }

void registerFeedbackReply() { replyDispatch().setHandler(kFeedbackReplyName, onFeedbackReply); }

}  // namespace molan::info

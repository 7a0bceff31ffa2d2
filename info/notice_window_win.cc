// NoticeWindow ("公告"): fetches the announcement on every opening and shows
// it. The reply handler runs on the network thread and writes the view
// through the window thread.
#include <windows.h>
#include <commctrl.h>

#include <array>

#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/window_thread_win.h"
#include "info/info_windows_win.h"
#include "info/notice_reply.h"
#include "info/text_view_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::info {
namespace {

constexpr auto kControls = textViewWindowControls(L"超级编辑框_公告");

void onCreated(HWND window) {
  const HWND view = shell::dialogControl(window, kTextViewId);
  SendMessageW(view, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(6, 6));
  makeDialogTextView(view);
}

constexpr shell::DialogHandlers kHandlers{.created = onCreated};
constexpr shell::DialogSpec kSpec = textViewWindowSpec(kNoticeWindowClass, L"公告", kControls);

// The request and its wait; the reply handler fills the view.
void fetchAnnouncement() {
  if (!ServerLink::send(buildNoticeRequest())) return;  // link not usable: the view stays empty
  if (!ReplyWaiter::wait(kNoticeReplyName, kNoticeWaitPolls)) win::showWarning(kNoticeNoReplyMessage);
  replyMailbox().clear();
}

// Network thread.
void onNoticeReply(const Bytes& reply) {
  switch (noticeStatusOf(reply)) {
    case NoticeStatus::Busy: win::showInfo("服务器网络繁忙，请稍后重试"); break;
    case NoticeStatus::Announcement: {
      const Bytes text = withCrLfLineBreaks(announcementOf(reply));
      win::runOnWindowThread([&text] {
        if (const HWND window = findOwnWindow(kNoticeWindowClass)) {
          win::setWindowTextGbk(shell::dialogControl(window, kTextViewId), text);
        }
      });
      break;
    }
    case NoticeStatus::Other: break;
  }
  replyMailbox().set(kNoticeReplyName);
}

}  // namespace

HWND openNoticeWindow(HWND owner) {
  if (const HWND open = bringOwnWindowToFront(kNoticeWindowClass)) return open;
  const HWND window = shell::openDialog(owner, kSpec, kHandlers);
  if (window) ReplyWaiter::request(fetchAnnouncement);
  return IsWindow(window) ? window : nullptr;
}

void registerNoticeReply() { replyDispatch().setHandler(kNoticeReplyName, onNoticeReply); }

}  // namespace molan::info

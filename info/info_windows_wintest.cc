// The information windows as real windows under Wine: the 200-byte feedback
// box, the checks before sending, the reply handlers run on a second thread
// as the network library runs them, the share clipboard, About's version and
// the agreement opened modal over About.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "session/login_state.h"
#include "base/control_names_win.h"
#include "base/message_box_catcher_wintest.h"
#include "base/window_thread_win.h"
#include "info/agreement_window_win.h"
#include "info/info_windows_win.h"
#include "info/share_clipboard_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"
#include "molan/share_link.h"
#include "shell/dialog_frame_win.h"

namespace molan::info {
namespace {

using win::testing::MessageBoxCatcher;
using win::testing::pumpMessages;

HWND named(HWND window, const wchar_t* name) { return win::findControlByName(window, name); }

void typeChar(HWND edit, wchar_t ch) { SendMessageW(edit, WM_CHAR, ch, 1); }

// A reply handed to the dispatch on another thread while this (window)
// thread keeps its messages flowing, until the handler has set the mailbox.
void deliver(const Bytes& reply, BytesView replyName) {
  replyMailbox().clear();
  std::thread network([&reply] { replyDispatch().dispatch(reply); });
  for (int i = 0; i < 500 && !replyMailbox().holds(replyName); ++i) pumpMessages(10);
  network.join();
  EXPECT_TRUE(replyMailbox().holds(replyName));
  replyMailbox().clear();
}

class InfoWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    win::initWindowThread();
    registerInformation();
  }
  void SetUp() override { clearLoginState(); }
  void TearDown() override {
    for (const wchar_t* cls : {kFeedbackWindowClass, kNoticeWindowClass, kMessageWindowClass, kShareWindowClass,
                               kAgreementWindowClass, L"MoLan.AboutWindow"}) {
      if (const HWND w = findOwnWindow(cls)) shell::closeDialog(w);
    }
    pumpMessages(20);
    clearLoginState();
  }
};

Bytes repeat(BytesView piece, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST_F(InfoWindowsTest, FeedbackBoxHoldsAtMost200Bytes) {
  const HWND window = createFeedbackWindow(nullptr);
  ASSERT_TRUE(window);
  const HWND box = named(window, L"编辑框_留言");
  for (int i = 0; i < 100; ++i) typeChar(box, L'汉');  // 200 bytes: all fit
  typeChar(box, L'汉');                               // 202: refused
  typeChar(box, L'x');                                // 201: refused
  typeChar(box, L'\r');                               // a line break too
  EXPECT_EQ(win::windowTextGbk(box), repeat("汉", 100));

  // Typing over a selection counts the bytes it replaces.
  SendMessageW(box, EM_SETSEL, 0, 1);
  typeChar(box, L'a');
  typeChar(box, L'b');
  EXPECT_EQ(win::windowTextGbk(box), "ab" + repeat("汉", 99));
  typeChar(box, L'c');  // 201
  EXPECT_EQ(win::windowTextGbk(box).size(), 200u);

  // A paste inserts the whole characters that fit.
  SetWindowTextW(box, L"");
  win::setWindowTextGbk(box, repeat("a", 195));
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  const std::wstring pasted = L"一二三四";
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t));
  memcpy(GlobalLock(block), pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  SendMessageW(box, EM_SETSEL, 195, 195);
  SendMessageW(box, WM_PASTE, 0, 0);
  EXPECT_EQ(win::windowTextGbk(box), repeat("a", 195) + "一二");

  // Text set from outside is cut to the limit.
  win::setWindowTextGbk(box, repeat("长", 150));
  EXPECT_EQ(win::windowTextGbk(box), repeat("长", 100));
}

TEST_F(InfoWindowsTest, FeedbackChecksComeBeforeAnyRequest) {
  const HWND window = createFeedbackWindow(nullptr);
  ASSERT_TRUE(window);
  const HWND box = named(window, L"编辑框_留言");
  const HWND ok = named(window, L"超级按钮_确定");
  MessageBoxCatcher catcher;
  win::setWindowTextGbk(box, "足够长的一条留言");
  SendMessageW(ok, BM_CLICK, 0, 0);  // logged out
  setLoginState({"abc12345", 120});
  win::setWindowTextGbk(box, "123456789");
  SendMessageW(ok, BM_CLICK, 0, 0);  // 9 bytes
  ASSERT_TRUE(catcher.waitFor(2, 5000));
  const auto boxes = catcher.boxes();
  EXPECT_EQ(boxes[0].text, L"请先登录再留言");
  EXPECT_EQ(boxes[0].title, L"提示");
  EXPECT_EQ(boxes[1].text, L"留言太短");
  EXPECT_EQ(boxes[1].title, L"警告");
  EXPECT_TRUE(IsWindow(window));
  EXPECT_EQ(win::windowTextGbk(box), "123456789");
}

TEST_F(InfoWindowsTest, AcceptedFeedbackReplyClosesTheWindowOthersKeepIt) {
  const HWND window = createFeedbackWindow(nullptr);
  ASSERT_TRUE(window);
  MessageBoxCatcher catcher;
  deliver("青柯<||||>墨澜<||||>反馈留言返回<||||>服务器网络繁忙<||||>", "反馈留言返回");
  deliver("青柯<||||>墨澜<||||>反馈留言返回<||||>留言被拒绝<||||>", "反馈留言返回");
  EXPECT_TRUE(IsWindow(window));
  deliver("青柯<||||>墨澜<||||>反馈留言返回<||||>反馈留言已成功提交<||||>", "反馈留言返回");
  pumpMessages(20);
  EXPECT_FALSE(IsWindow(window));
  ASSERT_TRUE(catcher.waitFor(2, 5000));
  const auto boxes = catcher.boxes();
  ASSERT_EQ(boxes.size(), 2u);  // nothing for the unknown status
  EXPECT_EQ(boxes[0].text, L"服务器网络繁忙，请稍后重试");
  EXPECT_EQ(boxes[1].text, L"反馈留言已成功提交");
  EXPECT_EQ(boxes[1].title, L"提示");
}

TEST_F(InfoWindowsTest, AnnouncementReplyFillsTheOpenNoticeWindow) {
  // Opening sends a request; with no link loaded the send fails and the view stays empty.
  const HWND window = openNoticeWindow(nullptr);
  ASSERT_TRUE(window);
  const HWND view = named(window, L"超级编辑框_公告");
  EXPECT_EQ(win::windowTextGbk(view), "");
  deliver("青柯<||||>墨澜<||||>取公告返回<||||>开始发送公告文件<||||>第一行\r\n第二行", "取公告返回");
  EXPECT_EQ(win::windowTextGbk(view), "第一行\r\n第二行");
  deliver("青柯<||||>墨澜<||||>取公告返回<||||>公告<||||>别的", "取公告返回");  // unknown status: ignored
  EXPECT_EQ(win::windowTextGbk(view), "第一行\r\n第二行");
  EXPECT_EQ(openNoticeWindow(nullptr), window);  // one at a time
}

TEST_F(InfoWindowsTest, SharedLinkIsGbkTextWithItsTerminator) {
  ASSERT_TRUE(putGbkTextOnClipboard(nullptr, MOLAN_SHARE_LINK));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE ansi = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(ansi);
  const Bytes link = MOLAN_SHARE_LINK;
  EXPECT_GE(GlobalSize(ansi), link.size() + 1);
  EXPECT_EQ(Bytes(static_cast<const char*>(GlobalLock(ansi)), link.size() + 1), link + '\0');
  GlobalUnlock(ansi);
  HANDLE wide = GetClipboardData(CF_UNICODETEXT);
  ASSERT_TRUE(wide);
  EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(GlobalLock(wide))), std::wstring(link.begin(), link.end()));
  GlobalUnlock(wide);
  CloseClipboard();

  // Chinese text keeps its GBK bytes.
  ASSERT_TRUE(putGbkTextOnClipboard(nullptr, "墨澜"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "墨澜");
  GlobalUnlock(GetClipboardData(CF_TEXT));
  EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT))), L"墨澜");
  GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
}

TEST_F(InfoWindowsTest, ShareWindowShowsTheBuiltPictureAndCopiesIt) {
  const HWND window = openShareWindow(nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(win::windowTextGbk(named(window, L"编辑框_链接")), MOLAN_SHARE_LINK);
  const auto picture =
      reinterpret_cast<HBITMAP>(SendMessageW(named(window, L"图片框_二维码"), STM_GETIMAGE, IMAGE_BITMAP, 0));
  ASSERT_TRUE(picture);
  BITMAP info{};
  GetObjectW(picture, sizeof(info), &info);
  EXPECT_EQ(info.bmWidth, 200);
  EXPECT_EQ(info.bmHeight, 200);
  ASSERT_TRUE(putBitmapOnClipboard(nullptr, picture));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(GetClipboardData(CF_BITMAP));
  CloseClipboard();
  EXPECT_EQ(openShareWindow(nullptr), window);  // one at a time
}

TEST_F(InfoWindowsTest, AboutShowsTheShortVersionOfItsExecutable) {
  const HWND window = createAboutWindow(nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(win::windowTextGbk(named(window, L"标签_版本号")), "1.5");  // FileVersion 1.5.0.0
  EXPECT_EQ(win::windowTextGbk(named(window, L"标签3")),
            "       此工具为青柯个人编写，有任何意见或建议、功能扩展或定制，欢迎在反馈留言联系我。");
}

// What the agreement window saw while it was open over About.
struct ModalSeen {
  HWND about = nullptr;
  bool agreementOpen = false;
  bool ownedByAbout = false;
  bool aboutEnabled = true;
} gModal;

void CALLBACK inspectAndClose(HWND, UINT, UINT_PTR id, DWORD) {
  const HWND agreement = findOwnWindow(kAgreementWindowClass);
  if (!agreement) return;  // not open yet
  KillTimer(nullptr, id);
  gModal.agreementOpen = true;
  gModal.ownedByAbout = GetWindow(agreement, GW_OWNER) == gModal.about;
  gModal.aboutEnabled = IsWindowEnabled(gModal.about);
  SendMessageW(named(agreement, L"超级按钮_确定"), BM_CLICK, 0, 0);
}

TEST_F(InfoWindowsTest, AgreementOpensModalOverAboutAndReturnsToIt) {
  gModal = ModalSeen{};
  gModal.about = createAboutWindow(nullptr);
  ASSERT_TRUE(gModal.about);
  SetTimer(nullptr, 0, 50, inspectAndClose);
  // The link's click: returns when the agreement has closed.
  SendMessageW(gModal.about, WM_COMMAND, MAKEWPARAM(200, STN_CLICKED),
               reinterpret_cast<LPARAM>(named(gModal.about, L"透明标签_查看用户协议")));
  EXPECT_TRUE(gModal.agreementOpen);
  EXPECT_TRUE(gModal.ownedByAbout);
  EXPECT_FALSE(gModal.aboutEnabled);
  EXPECT_TRUE(IsWindow(gModal.about));
  EXPECT_TRUE(IsWindowEnabled(gModal.about));
  EXPECT_FALSE(findOwnWindow(kAgreementWindowClass));
}

}  // namespace
}  // namespace molan::info

// AgreementWindow as a real window under Wine: the agreement in a read-only
// box that scrolls, and the keys that close it.
#include "info/agreement_window_win.h"

#include <gtest/gtest.h>

#include "base/control_names_win.h"
#include "info/agreement_text.h"
#include "shell/dialog_frame_win.h"
#include "shell/wintest_support_win.h"

namespace molan::info {
namespace {

// Pumps messages as the client's loops do, dialog keys included.
void pump(int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (shell::routeDialogMessage(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

void postKey(HWND target, UINT vk, wchar_t ch = 0) {
  PostMessageW(target, WM_KEYDOWN, vk, 1);
  if (ch) PostMessageW(target, WM_CHAR, ch, 1);
  PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
}

class AgreementWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = createAgreementWindow(nullptr);
    ASSERT_TRUE(window_);
    text_ = win::findControlByName(window_, L"编辑框1");
    ASSERT_TRUE(text_);
    pump();
  }
  void TearDown() override {
    if (IsWindow(window_)) shell::closeDialog(window_);
    pump();
  }
  HWND window_ = nullptr;
  HWND text_ = nullptr;
};

TEST_F(AgreementWindowTest, ShowsTheWholeAgreementReadOnly) {
  wchar_t title[32] = {};
  GetWindowTextW(window_, title, 32);
  EXPECT_STREQ(title, L"用户协议");
  EXPECT_EQ(win::windowTextGbk(text_), agreementText());
  const LONG style = GetWindowLongW(text_, GWL_STYLE);
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & WS_VSCROLL);
  RECT r{};
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 400);
  EXPECT_TRUE(win::findControlByName(window_, L"外形框_标题栏2"));
  EXPECT_TRUE(win::findControlByName(window_, L"图形按钮_关闭"));
}

TEST_F(AgreementWindowTest, TypingChangesNothing) {
  SetFocus(text_);
  postKey(text_, 'A', L'a');
  postKey(text_, VK_BACK, L'\b');
  postKey(text_, VK_DELETE);
  SendMessageW(text_, WM_PASTE, 0, 0);
  SendMessageW(text_, WM_CUT, 0, 0);
  pump();
  EXPECT_EQ(win::windowTextGbk(text_), agreementText());
}

TEST_F(AgreementWindowTest, ScrollsVertically) {
  EXPECT_EQ(SendMessageW(text_, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessageW(text_, WM_VSCROLL, SB_PAGEDOWN, 0);
  const LRESULT afterPage = SendMessageW(text_, EM_GETFIRSTVISIBLELINE, 0, 0);
  EXPECT_GT(afterPage, 0);
  SendMessageW(text_, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_GT(SendMessageW(text_, EM_GETFIRSTVISIBLELINE, 0, 0), afterPage);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(text_, SB_VERT, &info));
  EXPECT_GT(info.nMax, static_cast<int>(info.nPage));  // more lines than the box shows
}

TEST_F(AgreementWindowTest, EnterEscapeAndOkClose) {
  for (const UINT vk : {UINT{VK_RETURN}, UINT{VK_ESCAPE}, UINT{0}}) {
    if (!IsWindow(window_)) {
      window_ = createAgreementWindow(nullptr);
      text_ = win::findControlByName(window_, L"编辑框1");
      pump();
    }
    SCOPED_TRACE(vk);
    if (vk) {
      SetFocus(text_);
      postKey(text_, vk);
    } else {
      SendMessageW(win::findControlByName(window_, L"超级按钮_确定"), BM_CLICK, 0, 0);
    }
    pump();
    EXPECT_FALSE(IsWindow(window_));
  }
}

}  // namespace
}  // namespace molan::info

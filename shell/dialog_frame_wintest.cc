// The dialog frame as real windows under Wine: modal and modeless opening,
// the dialog keys and closing.
#include "shell/dialog_frame_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "base/control_names_win.h"
#include "shell/wintest_support_win.h"

namespace molan::shell {
namespace {

// What the handlers saw; the handlers are plain functions, so they report here.
struct Seen {
  std::vector<std::pair<int, int>> commands;  // id, code
  int closing = 0;
  int closeRequests = 0;
  bool allowClose = true;
  bool ownerEnabledDuring = true;
  HWND owner = nullptr;
  void (*step)(HWND window) = nullptr;  // what the first timer tick does inside the modal loop
};
Seen gSeen;

constexpr std::array<win::ControlSpec, 3> kControls = {{
    {L"编辑框_甲", WC_EDITW, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 20, 60, 200, 24, L"", 200},
    {L"编辑框_乙", WC_EDITW, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 20, 100, 200, 24, L"", 201},
    {L"超级按钮_确定", WC_BUTTONW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 300, 150, 80, 32, L"确定", IDOK},
}};

void onCreated(HWND window) { SetTimer(window, 7, 20, nullptr); }
void onCommand(HWND window, int id, int code) {
  if (id < 200) gSeen.commands.emplace_back(id, code);  // not the edit boxes' notifications
  if (id == IDOK) closeDialog(window);
}
void onTimer(HWND window, UINT_PTR id) {
  if (id != 7) return;
  KillTimer(window, 7);
  gSeen.ownerEnabledDuring = IsWindowEnabled(gSeen.owner);
  if (gSeen.step) gSeen.step(window);
}
bool onCloseRequested(HWND) {
  ++gSeen.closeRequests;
  return gSeen.allowClose;
}
void onClosing(HWND) { ++gSeen.closing; }

constexpr DialogHandlers kHandlers{.created = onCreated, .command = onCommand, .timer = onTimer,
                                   .closeRequested = onCloseRequested, .closing = onClosing};
constexpr DialogSpec kModal{L"MoLan.TestDialog", L"测试对话框", 427, 250, accountStrip(400), kControls, IDOK, true};
constexpr DialogSpec kModeless{L"MoLan.TestDialog", L"测试对话框", 427, 250, accountStrip(400), kControls, IDOK, false};

// A key as the keyboard delivers it: posted to the focused control.
void postKey(HWND window, UINT vk) {
  const HWND focus = GetFocus();
  PostMessageW(focus && IsChild(window, focus) ? focus : window, WM_KEYDOWN, vk, 1);
}

class DialogFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen = Seen{};
    owner_ = CreateWindowExW(0, L"Static", L"主窗口", WS_POPUP | WS_VISIBLE, 100, 100, 800, 600, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(owner_);
    gSeen.owner = owner_;
  }
  void TearDown() override {
    DestroyWindow(owner_);
    testing::pumpMessages();
  }
  // Runs one modal opening whose first timer tick does `step`; returns when it has closed.
  void runModal(void (*step)(HWND)) {
    gSeen.step = step;
    openDialog(owner_, kModal, kHandlers);
  }
  HWND owner_ = nullptr;
};

TEST_F(DialogFrameTest, ModalDisablesTheOwnerUntilEscCloses) {
  runModal([](HWND w) { postKey(w, VK_ESCAPE); });
  EXPECT_FALSE(gSeen.ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_FALSE(FindWindowW(L"MoLan.TestDialog", nullptr));
  EXPECT_EQ(gSeen.closeRequests, 1);
  EXPECT_EQ(gSeen.closing, 1);
}

TEST_F(DialogFrameTest, EnterPressesTheDefaultButtonFromAnEditBox) {
  runModal([](HWND w) {
    SetFocus(win::findControlByName(w, L"编辑框_乙"));
    postKey(w, VK_RETURN);
  });
  ASSERT_EQ(gSeen.commands.size(), 1u);
  EXPECT_EQ(gSeen.commands[0], std::make_pair(static_cast<int>(IDOK), static_cast<int>(BN_CLICKED)));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(gSeen.closeRequests, 0);  // the window closed itself; no close request
}

TEST_F(DialogFrameTest, CloseButtonAsksThenCloses) {
  gSeen.allowClose = false;
  const HWND w = createDialog(owner_, kModeless, kHandlers);
  ASSERT_TRUE(w);
  const HWND close = win::findControlByName(w, L"图形按钮_关闭");
  SendMessageW(close, BM_CLICK, 0, 0);
  EXPECT_TRUE(IsWindow(w));  // refused
  SendMessageW(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));
  gSeen.allowClose = true;
  SendMessageW(close, BM_CLICK, 0, 0);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(gSeen.closeRequests, 3);
  EXPECT_EQ(gSeen.closing, 1);
  EXPECT_TRUE(gSeen.commands.empty());  // the close button is the frame's
}

TEST_F(DialogFrameTest, ModalDestroyedFromOutsideStillGivesTheOwnerBack) {
  runModal([](HWND w) { DestroyWindow(w); });
  EXPECT_FALSE(gSeen.ownerEnabledDuring);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(gSeen.closing, 1);
}

TEST_F(DialogFrameTest, ModelessReturnsAtOnceAndTakesItsKeysThroughTheLoop) {
  const HWND w = openDialog(owner_, kModeless, kHandlers);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_EQ(win::controlName(GetFocus()), L"编辑框_甲");  // the first tab stop
  postKey(w, VK_TAB);
  MSG msg;
  for (int i = 0; i < 20 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (routeDialogMessage(msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(win::controlName(GetFocus()), L"编辑框_乙");  // Tab follows the table
  postKey(w, VK_ESCAPE);
  for (int i = 0; i < 20 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (!routeDialogMessage(msg)) DispatchMessageW(&msg);
  }
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(gSeen.closing, 1);
}

}  // namespace
}  // namespace molan::shell

// RegisterWindow, SecurityCheckWindow and NewPasswordWindow as real windows
// under Wine: every control of their tables at its place, the marks and the
// grey input hint as a user meets them. (Requests and replies are tested end
// to end against the scripted server.)
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "account/login_window_wintest_support.h"
#include "account/recovery_windows_win.h"
#include "account/register_window_win.h"
#include "account/validity_mark_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using testing::pumpMessages;

class AccountWindowsTest : public testing::LoginWindowFixture {
 protected:
  void TearDown() override {
    for (const HWND w : opened_) {
      if (IsWindow(w)) shell::closeDialog(w);
    }
    LoginWindowFixture::TearDown();
  }
  HWND keep(HWND w) {
    EXPECT_TRUE(w);
    opened_.push_back(w);
    pumpMessages(50);
    return w;
  }

  struct Place {
    const wchar_t* name;
    int x, y, w, h;
    const wchar_t* text;
  };
  void expectPlaces(HWND window, int width, int height, const wchar_t* title, const std::vector<Place>& places) {
    expectFrameless(window, width, height, title);
    for (const Place& p : places) {
      SCOPED_TRACE(p.name);
      const HWND c = named(window, p.name);
      ASSERT_TRUE(c);
      expectPlace(c, p.x, p.y, p.w, p.h);
      if (p.text) {
        EXPECT_EQ(windowText(c), p.text);
      }
      EXPECT_TRUE(IsWindowVisible(c));
    }
    EXPECT_TRUE(IsWindow(static_cast<HWND>(GetPropW(window, L"Lumbra.WndShadow"))));  // the drop shadow
  }
  static ValidityMark mark(HWND window, const wchar_t* name) { return validityMarkOf(named(window, name)); }
  static wchar_t maskOf(HWND window, const wchar_t* name) {
    return static_cast<wchar_t>(SendMessageW(named(window, name), EM_GETPASSWORDCHAR, 0, 0));
  }

 private:
  std::vector<HWND> opened_;
};

TEST_F(AccountWindowsTest, RegisterWindowOpensWithItsTableHintsAndNoMarks) {
  const HWND w = keep(createRegisterWindow(nullptr));
  expectPlaces(w, 380, 384, L"注册",
               {{L"图形按钮_关闭", 352, 16, 16, 16, L""},
                {L"编辑框_账号", 120, 72, 200, 25, L"8-16位大/小写字母、数字"},
                {L"编辑框_密码", 120, 112, 200, 24, L"8-16位大/小写字母、数字"},
                {L"编辑框_重复密码", 120, 152, 200, 24, L""},
                {L"编辑框_安全问题", 120, 192, 200, 24, L""},
                {L"编辑框_安全答案", 120, 232, 200, 24, L""},
                {L"图片框_账号合法", 328, 72, 24, 24, nullptr},
                {L"图片框_密码合法", 328, 112, 24, 24, nullptr},
                {L"图片框_重复密码合法", 328, 152, 24, 24, nullptr},
                {L"选择框_阅读并同意用户协议", 152, 264, 144, 16, L"阅读并同意用户协议"},
                {L"超级按钮_注册", 120, 288, 200, 32, L"注      册"},
                {L"标签_提示", 120, 328, 200, 48, L""}});
  for (const wchar_t* name : {L"图片框_账号合法", L"图片框_密码合法", L"图片框_重复密码合法"}) {
    EXPECT_EQ(mark(w, name), ValidityMark::None);
  }
  // The hint is readable: the password box is unmasked until it gets the focus; the repeat box is masked.
  EXPECT_EQ(maskOf(w, L"编辑框_密码"), 0);
  EXPECT_EQ(maskOf(w, L"编辑框_重复密码"), L'*');
  EXPECT_EQ(SendMessageW(named(w, L"选择框_阅读并同意用户协议"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Getting the focus takes the hint away once, without judging the empty box.
  SetFocus(named(w, L"编辑框_密码"));
  pumpMessages(50);
  EXPECT_EQ(windowText(named(w, L"编辑框_密码")), L"");
  EXPECT_EQ(maskOf(w, L"编辑框_密码"), L'*');
  EXPECT_EQ(mark(w, L"图片框_密码合法"), ValidityMark::None);
  EXPECT_EQ(windowText(named(w, L"标签_提示")), L"");
  // Typed text is judged; focusing the box again keeps it.
  type(w, L"编辑框_密码", L"Passw0rd");
  EXPECT_EQ(mark(w, L"图片框_密码合法"), ValidityMark::Valid);
  SetFocus(named(w, L"编辑框_账号"));
  SetFocus(named(w, L"编辑框_密码"));
  pumpMessages(50);
  EXPECT_EQ(windowText(named(w, L"编辑框_密码")), L"Passw0rd");
  // The account box judged with the account wording; text put in without focus ends the hint too.
  type(w, L"编辑框_账号", L"abc");
  EXPECT_EQ(mark(w, L"图片框_账号合法"), ValidityMark::Invalid);
  EXPECT_EQ(windowText(named(w, L"标签_提示")), L"账号文本长度不能小于8位");
  // The repeat mark follows only the repeat box.
  type(w, L"编辑框_重复密码", L"Passw0rd");
  EXPECT_EQ(mark(w, L"图片框_重复密码合法"), ValidityMark::Valid);
  type(w, L"编辑框_密码", L"Other123");
  EXPECT_EQ(mark(w, L"图片框_重复密码合法"), ValidityMark::Valid);
}

TEST_F(AccountWindowsTest, RecoveryWindowsOpenWithTheirTables) {
  const HWND check = keep(createSecurityCheckWindow(nullptr));
  expectPlaces(check, 427, 250, L"安全验证",
               {{L"图形按钮_关闭", 400, 16, 16, 16, L""},
                {L"编辑框_账号", 160, 72, 200, 25, L""},
                {L"编辑框_安全问题", 160, 112, 200, 24, L""},
                {L"编辑框_安全答案", 160, 152, 200, 24, L""},
                {L"超级按钮_下一步", 160, 192, 200, 32, L"下一步"}});
  EXPECT_EQ(maskOf(check, L"编辑框_账号"), 0);
  const HWND fresh = keep(createNewPasswordWindow(nullptr));
  expectPlaces(fresh, 427, 255, L"设置新密码",
               {{L"图形按钮_关闭", 400, 16, 16, 16, L""},
                {L"编辑框_新密码", 160, 72, 200, 25, L""},
                {L"编辑框_重复密码", 160, 112, 200, 24, L""},
                {L"图片框_新密码合法", 368, 72, 24, 24, nullptr},
                {L"图片框_重复密码合法", 368, 112, 24, 24, nullptr},
                {L"标签_提示", 160, 144, 200, 48, L""},
                {L"超级按钮_设置新密码", 160, 200, 200, 32, L"设置新密码"}});
  EXPECT_EQ(maskOf(fresh, L"编辑框_新密码"), L'*');
  EXPECT_EQ(maskOf(fresh, L"编辑框_重复密码"), L'*');
  type(fresh, L"编辑框_新密码", L"密码密码");
  EXPECT_EQ(mark(fresh, L"图片框_新密码合法"), ValidityMark::Invalid);
  EXPECT_EQ(windowText(named(fresh, L"标签_提示")), L"密码文本仅支持大写字母A-Z、小写字母a-z、数字0-9");
  type(fresh, L"编辑框_重复密码", L"密码密码");
  EXPECT_EQ(mark(fresh, L"图片框_重复密码合法"), ValidityMark::Valid);
  EXPECT_EQ(windowText(named(fresh, L"标签_提示")), L"");
}

}  // namespace
}  // namespace molan::account

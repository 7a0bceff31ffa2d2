#include "account/recovery_reply.h"

#include <gtest/gtest.h>

#include "account/recovery_state.h"

namespace molan {
namespace {

const Bytes kCheck = "青柯<||||>墨澜<||||>安全验证返回<||||>";
const Bytes kNew = "青柯<||||>墨澜<||||>设置新密码返回<||||>";

struct Expected {
  const char* message;  // nullptr: none shown
  const char* title;
  bool warning;
};

void expectMessage(const std::optional<StatusMessage>& message, const Expected& e) {
  ASSERT_EQ(message.has_value(), e.message != nullptr);
  if (!message) return;
  EXPECT_EQ(message->text, e.message);
  EXPECT_EQ(message->title, e.title);
  EXPECT_EQ(message->warning, e.warning);
}

TEST(RecoveryRequests, FieldsInOrderAsTyped) {
  EXPECT_EQ(buildSecurityCheckRequest("abc12345", "我的小学", "实验小学"),
            "青柯<||||>墨澜<||||>安全验证<||||>abc12345<||||>我的小学<||||>实验小学<||||>");
  EXPECT_EQ(buildSecurityCheckRequest("abc12345", "", ""), "青柯<||||>墨澜<||||>安全验证<||||>abc12345<||||><||||><||||>");
  EXPECT_EQ(buildNewPasswordRequest("abc12345", "NewPass99"),
            "青柯<||||>墨澜<||||>设置新密码<||||>abc12345<||||>NewPass99<||||>");
}

TEST(RecoveryRequests, NewPasswordChecksInOrder) {
  EXPECT_EQ(newPasswordRefusal(false, false), BytesView("新密码非法"));
  EXPECT_EQ(newPasswordRefusal(false, true), BytesView("新密码非法"));
  EXPECT_EQ(newPasswordRefusal(true, false), BytesView("两次输入的密码不一致"));
  EXPECT_FALSE(newPasswordRefusal(true, true).has_value());
}

TEST(SecurityCheckReply, StatusTable) {
  struct Case {
    Bytes reply;
    SecurityCheckStatus status;
    Expected shown;
  };
  const Case cases[] = {
      {kCheck + "服务器网络繁忙<||||>", SecurityCheckStatus::Busy, {"服务器网络繁忙，请稍后重试", "提示", false}},
      {kCheck + "账号不存在<||||>", SecurityCheckStatus::NoAccount, {"账号不存在", "警告", true}},
      {kCheck + "安全问题错误<||||>", SecurityCheckStatus::WrongQuestion, {"安全问题错误", "警告", true}},
      {kCheck + "安全答案错误<||||>", SecurityCheckStatus::WrongAnswer, {"安全答案错误", "警告", true}},
      {kCheck + "账号安全问答验证通过<||||>", SecurityCheckStatus::Passed, {nullptr, nullptr, false}},
      {kCheck + "验证通过<||||>", SecurityCheckStatus::Other, {nullptr, nullptr, false}},
      {kCheck + "账号安全问答验证通过", SecurityCheckStatus::Other, {nullptr, nullptr, false}},
      {kNew + "账号安全问答验证通过<||||>", SecurityCheckStatus::Other, {nullptr, nullptr, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(securityCheckStatusOf(c.reply), c.status);
    expectMessage(securityCheckStatusMessage(securityCheckStatusOf(c.reply)), c.shown);
  }
}

TEST(NewPasswordReply, StatusTable) {
  struct Case {
    Bytes reply;
    NewPasswordStatus status;
    Expected shown;
  };
  const Case cases[] = {
      {kNew + "服务器网络繁忙<||||>", NewPasswordStatus::Busy, {"服务器网络繁忙，请稍后重试", "提示", false}},
      {kNew + "账号不存在<||||>", NewPasswordStatus::NoAccount, {"账号不存在", "警告", true}},
      {kNew + "设置新密码失败<||||>", NewPasswordStatus::Refused, {"设置新密码失败", "警告", true}},
      {kNew + "设置新密码成功<||||>", NewPasswordStatus::Set, {"设置新密码成功", "提示", false}},
      {kNew + "已设置<||||>", NewPasswordStatus::Other, {nullptr, nullptr, false}},
      {kNew + "设置新密码成功", NewPasswordStatus::Other, {nullptr, nullptr, false}},
      {kCheck + "设置新密码成功<||||>", NewPasswordStatus::Other, {nullptr, nullptr, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(newPasswordStatusOf(c.reply), c.status);
    expectMessage(newPasswordStatusMessage(newPasswordStatusOf(c.reply)), c.shown);
  }
}

TEST(RecoveryState, ValuesAreKeptUntilReplaced) {
  setRecoveryAccount("abc12345");
  setSecurityCheckPassed(true);
  setNewPasswordSet(true);
  EXPECT_EQ(recoveryAccount(), "abc12345");
  EXPECT_TRUE(securityCheckPassed());
  EXPECT_TRUE(newPasswordSet());
  setRecoveryAccount("用户一号");
  setSecurityCheckPassed(false);
  setNewPasswordSet(false);
  EXPECT_EQ(recoveryAccount(), "用户一号");
  EXPECT_FALSE(securityCheckPassed());
  EXPECT_FALSE(newPasswordSet());
}

}  // namespace
}  // namespace molan

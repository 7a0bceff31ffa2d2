#include "account/register_reply.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

const Bytes kPrefix = "青柯<||||>墨澜<||||>注册账号返回<||||>";

TEST(RegisterRequest, FieldsInOrderAsTyped) {
  EXPECT_EQ(buildRegisterRequest("abc12345", "Passw0rd", "我的小学", "实验小学", "5256F4CCB51A9"),
            "青柯<||||>墨澜<||||>注册账号<||||>abc12345<||||>Passw0rd<||||>我的小学<||||>实验小学<||||>"
            "5256F4CCB51A9<||||>");
  // Empty question and answer travel as empty fields.
  EXPECT_EQ(buildRegisterRequest("abc12345", "Passw0rd", "", "", "M"),
            "青柯<||||>墨澜<||||>注册账号<||||>abc12345<||||>Passw0rd<||||><||||><||||>M<||||>");
  // A 50-byte GBK answer with a byte 0x7C ('|' as a trail byte) is carried byte for byte.
  const Bytes answer = Bytes(24, 'a') + "\x81\x7c" + Bytes(24, 'b');
  const Bytes frame = buildRegisterRequest("a", "b", "q", answer, "m");
  EXPECT_NE(frame.find("<||||>q<||||>" + answer + "<||||>m<||||>"), Bytes::npos);
}

TEST(RegisterRequest, ChecksInOrder) {
  struct Case {
    bool account, password, repeat, agreed;
    const char* refusal;  // nullptr: the request goes
  };
  const Case cases[] = {
      {false, false, false, false, "账号非法"},
      {false, true, true, true, "账号非法"},
      {true, false, false, false, "密码非法"},
      {true, true, false, false, "两次输入的密码不一致"},
      {true, true, true, false, "仔细阅读并同意用户协议方可注册"},
      {true, true, true, true, nullptr},
  };
  for (const Case& c : cases) {
    const auto refusal = registerRefusal(c.account, c.password, c.repeat, c.agreed);
    ASSERT_EQ(refusal.has_value(), c.refusal != nullptr) << c.account << c.password << c.repeat << c.agreed;
    if (refusal) {
      EXPECT_EQ(*refusal, c.refusal);
    }
  }
}

TEST(RegisterReply, StatusTable) {
  struct Case {
    Bytes reply;
    RegisterStatus status;
    const char* message;  // nullptr: none shown
    const char* title;
    bool warning;
  };
  const Case cases[] = {
      {kPrefix + "服务器网络繁忙<||||>", RegisterStatus::Busy, "服务器网络繁忙，请稍后重试", "提示", false},
      {kPrefix + "账号已被使用<||||>", RegisterStatus::AccountTaken, "账号已被使用", "警告", true},
      {kPrefix + "信息不匹配<||||>", RegisterStatus::Mismatch, "信息不匹配，账号注册失败", "警告", true},
      {kPrefix + "暂停注册<||||>", RegisterStatus::Paused, "暂停注册，账号注册失败", "警告", true},
      {kPrefix + "注册数量超出限制<||||>", RegisterStatus::LimitReached, "注册数量超出限制，账号注册失败", "警告",
       true},
      {kPrefix + "账号注册失败<||||>", RegisterStatus::Failed, "账号注册失败", "警告", true},
      {kPrefix + "账号注册成功<||||>", RegisterStatus::Registered, "账号注册成功", "提示", false},
      {kPrefix + "账号注册成功<||||>更多<||||>", RegisterStatus::Registered, "账号注册成功", "提示", false},
      {kPrefix + "账号已冻结<||||>", RegisterStatus::Other, nullptr, nullptr, false},
      // The status must be a whole field right after the reply name.
      {kPrefix + "账号注册成功", RegisterStatus::Other, nullptr, nullptr, false},
      {kPrefix + "账号注册成功了<||||>", RegisterStatus::Other, nullptr, nullptr, false},
      {kPrefix + "x<||||>账号注册成功<||||>", RegisterStatus::Other, nullptr, nullptr, false},
      {"青柯<||||>墨澜<||||>登录返回<||||>账号注册成功<||||>", RegisterStatus::Other, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(registerStatusOf(c.reply), c.status);
    const auto message = registerStatusMessage(registerStatusOf(c.reply));
    ASSERT_EQ(message.has_value(), c.message != nullptr);
    if (!message) continue;
    EXPECT_EQ(message->text, c.message);
    EXPECT_EQ(message->title, c.title);
    EXPECT_EQ(message->warning, c.warning);
  }
}

}  // namespace
}  // namespace molan

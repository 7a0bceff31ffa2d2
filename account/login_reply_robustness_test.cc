// Account replies cut short at every byte or with bytes flipped: reading the
// status and the login grant never reads outside the reply (AddressSanitizer
// in the native tests), and a reply that lost its ending is never taken for a
// pass.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "account/login_reply.h"
#include "account/recovery_reply.h"
#include "account/register_reply.h"

namespace molan {
namespace {

const Bytes kPass = "青柯<||||>墨澜<||||>登录返回<||||>账号密码正确<||||>abc12345<||||>120<||||>";

TEST(LoginReplyRobustness, EveryTruncation) {
  const size_t statusEnd = kPass.find("正确<||||>") + Bytes("正确<||||>").size();
  for (size_t n = 0; n <= kPass.size(); ++n) {
    const BytesView cut = BytesView(kPass).substr(0, n);
    const LoginStatus status = loginStatusOf(cut);
    EXPECT_EQ(status == LoginStatus::Passed, n >= statusEnd) << n;
    const LoginGrant grant = loginGrantOf(cut);
    EXPECT_LE(grant.account.size(), 8u);
  }
  EXPECT_EQ(loginGrantOf(kPass).account, "abc12345");
  EXPECT_EQ(loginGrantOf(kPass).balance, 120);
}

TEST(LoginReplyRobustness, FlippedBytes) {
  std::mt19937 random(4242);
  static const char kBytes[] = {'<', '|', '>', '\0', '\x81', '\xff', '-', '9'};
  for (int round = 0; round < 5000; ++round) {
    Bytes bad = kPass;
    for (int f = 0; f < 3; ++f) bad[random() % bad.size()] = kBytes[random() % sizeof(kBytes)];
    loginStatusOf(bad);
    const LoginGrant grant = loginGrantOf(bad);
    EXPECT_LE(grant.account.size(), bad.size());
  }
}

// The success reply of each of the other three account commands and whether
// a reply reads as that success.
struct SuccessReader {
  const char* name;
  Bytes success;
  std::function<bool(BytesView)> passes;
};

std::vector<SuccessReader> successReaders() {
  return {
      {"注册账号", "青柯<||||>墨澜<||||>注册账号返回<||||>账号注册成功<||||>",
       [](BytesView r) { return registerStatusOf(r) == RegisterStatus::Registered; }},
      {"安全验证", "青柯<||||>墨澜<||||>安全验证返回<||||>账号安全问答验证通过<||||>",
       [](BytesView r) { return securityCheckStatusOf(r) == SecurityCheckStatus::Passed; }},
      {"设置新密码", "青柯<||||>墨澜<||||>设置新密码返回<||||>设置新密码成功<||||>",
       [](BytesView r) { return newPasswordStatusOf(r) == NewPasswordStatus::Set; }},
  };
}

TEST(AccountReplyRobustness, EveryTruncationOfTheOtherThreeReplies) {
  for (const SuccessReader& reader : successReaders()) {
    SCOPED_TRACE(reader.name);
    for (size_t n = 0; n <= reader.success.size(); ++n) {
      // Copied so that AddressSanitizer sees the end of the cut reply.
      const Bytes cut = reader.success.substr(0, n);
      EXPECT_EQ(reader.passes(cut), n == reader.success.size()) << n;
      // Garbage after the cut never makes a cut status whole, and is read safely.
      const Bytes tail = cut + "\x81\xff<|||";
      reader.passes(tail);
    }
  }
}

TEST(AccountReplyRobustness, FlippedBytesAndGarbageAfterThePrefix) {
  std::mt19937 random(2026);
  static const char kBytes[] = {'<', '|', '>', '\0', '\x81', '\xff', '\x7c', 'a'};
  for (const SuccessReader& reader : successReaders()) {
    SCOPED_TRACE(reader.name);
    const size_t prefixEnd = reader.success.find("返回<||||>") + Bytes("返回<||||>").size();
    for (int round = 0; round < 3000; ++round) {
      Bytes bad = reader.success;
      for (int f = 0; f < 3; ++f) bad[random() % bad.size()] = kBytes[random() % sizeof(kBytes)];
      reader.passes(bad);
      // Random bytes after the reply prefix: never a success unless they spell it.
      Bytes garbage = reader.success.substr(0, prefixEnd);
      for (int i = static_cast<int>(random() % 40); i > 0; --i) garbage += kBytes[random() % sizeof(kBytes)];
      EXPECT_FALSE(reader.passes(garbage)) << garbage;
    }
  }
}

}  // namespace
}  // namespace molan

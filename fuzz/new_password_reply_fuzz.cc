// The new-password reply reader (设置新密码返回) on any frame: see
// status_reply_fuzz.h for the input layout and the properties checked.
#include "account/recovery_reply.h"
#include "fuzz/status_reply_fuzz.h"

namespace {

using molan::NewPasswordStatus;

constexpr molan::WireStatus<NewPasswordStatus> kStatuses[] = {
    {"服务器网络繁忙", NewPasswordStatus::Busy},
    {"账号不存在", NewPasswordStatus::NoAccount},
    {"设置新密码失败", NewPasswordStatus::Refused},
    {"设置新密码成功", NewPasswordStatus::Set},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return molan::fuzzStatusReply(data, size, molan::kNewPasswordReplyName, kStatuses, NewPasswordStatus::Other,
                                molan::newPasswordStatusOf, molan::newPasswordStatusMessage);
}

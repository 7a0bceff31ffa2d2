// The registration reply reader (注册账号返回) on any frame: see
// status_reply_fuzz.h for the input layout and the properties checked.
#include "account/register_reply.h"
#include "fuzz/status_reply_fuzz.h"

namespace {

using molan::RegisterStatus;

constexpr molan::WireStatus<RegisterStatus> kStatuses[] = {
    {"服务器网络繁忙", RegisterStatus::Busy},      {"账号已被使用", RegisterStatus::AccountTaken},
    {"信息不匹配", RegisterStatus::Mismatch},      {"暂停注册", RegisterStatus::Paused},
    {"注册数量超出限制", RegisterStatus::LimitReached}, {"账号注册失败", RegisterStatus::Failed},
    {"账号注册成功", RegisterStatus::Registered},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return molan::fuzzStatusReply(data, size, molan::kRegisterReplyName, kStatuses, RegisterStatus::Other,
                                molan::registerStatusOf, molan::registerStatusMessage);
}

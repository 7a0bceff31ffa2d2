// The security-check reply reader (安全验证返回) on any frame: see
// status_reply_fuzz.h for the input layout and the properties checked.
#include "account/recovery_reply.h"
#include "fuzz/status_reply_fuzz.h"

namespace {

using molan::SecurityCheckStatus;

constexpr molan::WireStatus<SecurityCheckStatus> kStatuses[] = {
    {"服务器网络繁忙", SecurityCheckStatus::Busy},
    {"账号不存在", SecurityCheckStatus::NoAccount},
    {"安全问题错误", SecurityCheckStatus::WrongQuestion},
    {"安全答案错误", SecurityCheckStatus::WrongAnswer},
    {"账号安全问答验证通过", SecurityCheckStatus::Passed},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return molan::fuzzStatusReply(data, size, molan::kSecurityCheckReplyName, kStatuses, SecurityCheckStatus::Other,
                                molan::securityCheckStatusOf, molan::securityCheckStatusMessage);
}

#include "account/register_reply.h"

#include "link/frame.h"

namespace molan {

Bytes buildRegisterRequest(BytesView account, BytesView password, BytesView question, BytesView answer,
                           BytesView machineCode) {
  return buildFrame(kRegisterCommand, {account, password, question, answer, machineCode});
}

std::optional<BytesView> registerRefusal(bool accountValid, bool passwordValid, bool repeatValid, bool agreed) {
  if (!accountValid) return BytesView("账号非法");
  if (!passwordValid) return BytesView("密码非法");
  if (!repeatValid) return BytesView("两次输入的密码不一致");
  if (!agreed) return BytesView("仔细阅读并同意用户协议方可注册");
  return std::nullopt;
}

namespace {

struct Row {
  BytesView status;
  RegisterStatus value;
  StatusMessage message;
};

// The statuses in the order they are tested.
constexpr Row kRows[] = {
    {kBusyStatus, RegisterStatus::Busy, kBusyMessage},
    {kAccountTakenStatus, RegisterStatus::AccountTaken, warningMessage("账号已被使用")},
    {kRegisterMismatchStatus, RegisterStatus::Mismatch, warningMessage("信息不匹配，账号注册失败")},
    {kRegisterPausedStatus, RegisterStatus::Paused, warningMessage("暂停注册，账号注册失败")},
    {kRegisterLimitStatus, RegisterStatus::LimitReached, warningMessage("注册数量超出限制，账号注册失败")},
    {kRegisterFailedStatus, RegisterStatus::Failed, warningMessage("账号注册失败")},
    {kRegisteredStatus, RegisterStatus::Registered, informationMessage("账号注册成功")},
};

}  // namespace

RegisterStatus registerStatusOf(BytesView reply) {
  for (const Row& row : kRows) {
    if (hasStatus(reply, kRegisterReplyName, row.status)) return row.value;
  }
  return RegisterStatus::Other;
}

std::optional<StatusMessage> registerStatusMessage(RegisterStatus status) {
  for (const Row& row : kRows) {
    if (row.value == status) return row.message;
  }
  return std::nullopt;
}

}  // namespace molan

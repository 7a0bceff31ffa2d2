#include "account/recovery_reply.h"

#include "link/frame.h"

namespace molan {
namespace {

template <typename Status>
struct Row {
  BytesView status;
  Status value;
  std::optional<StatusMessage> message;
};

// Both tables in the order their statuses are tested.
const Row<SecurityCheckStatus> kCheckRows[] = {
    {kBusyStatus, SecurityCheckStatus::Busy, kBusyMessage},
    {kNoAccountStatus, SecurityCheckStatus::NoAccount, warningMessage("账号不存在")},
    {kWrongQuestionStatus, SecurityCheckStatus::WrongQuestion, warningMessage("安全问题错误")},
    {kWrongAnswerStatus, SecurityCheckStatus::WrongAnswer, warningMessage("安全答案错误")},
    {kSecurityCheckPassedStatus, SecurityCheckStatus::Passed, std::nullopt},
};

const Row<NewPasswordStatus> kNewPasswordRows[] = {
    {kBusyStatus, NewPasswordStatus::Busy, kBusyMessage},
    {kNoAccountStatus, NewPasswordStatus::NoAccount, warningMessage("账号不存在")},
    {kNewPasswordFailedStatus, NewPasswordStatus::Refused, warningMessage("设置新密码失败")},
    {kNewPasswordSetStatus, NewPasswordStatus::Set, informationMessage("设置新密码成功")},
};

template <typename Status, size_t N>
Status statusOf(const Row<Status> (&rows)[N], BytesView reply, BytesView replyName, Status other) {
  for (const Row<Status>& row : rows) {
    if (hasStatus(reply, replyName, row.status)) return row.value;
  }
  return other;
}

template <typename Status, size_t N>
std::optional<StatusMessage> messageOf(const Row<Status> (&rows)[N], Status status) {
  for (const Row<Status>& row : rows) {
    if (row.value == status) return row.message;
  }
  return std::nullopt;
}

}  // namespace

Bytes buildSecurityCheckRequest(BytesView account, BytesView question, BytesView answer) {
  return buildFrame(kSecurityCheckCommand, {account, question, answer});
}

Bytes buildNewPasswordRequest(BytesView recoveryAccount, BytesView newPassword) {
  return buildFrame(kNewPasswordCommand, {recoveryAccount, newPassword});
}

std::optional<BytesView> newPasswordRefusal(bool newPasswordValid, bool repeatValid) {
  if (!newPasswordValid) return BytesView("新密码非法");
  if (!repeatValid) return BytesView("两次输入的密码不一致");
  return std::nullopt;
}

SecurityCheckStatus securityCheckStatusOf(BytesView reply) {
  return statusOf(kCheckRows, reply, kSecurityCheckReplyName, SecurityCheckStatus::Other);
}
std::optional<StatusMessage> securityCheckStatusMessage(SecurityCheckStatus status) {
  return messageOf(kCheckRows, status);
}

NewPasswordStatus newPasswordStatusOf(BytesView reply) {
  return statusOf(kNewPasswordRows, reply, kNewPasswordReplyName, NewPasswordStatus::Other);
}
std::optional<StatusMessage> newPasswordStatusMessage(NewPasswordStatus status) {
  return messageOf(kNewPasswordRows, status);
}

}  // namespace molan

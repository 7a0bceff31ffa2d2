#pragma once
// Password recovery: the security-check and new-password requests, the checks
// before the new password goes, and the reading of both replies.
#include <optional>

#include "account/status_message.h"
#include "base/bytes.h"
#include "link/protocol.h"

namespace molan {

inline constexpr int kRecoveryWaitPolls = 5000;

// "青柯<||||>墨澜<||||>安全验证<||||>" + account, question and answer, each
// followed by the separator, as typed (question and answer may be empty).
Bytes buildSecurityCheckRequest(BytesView account, BytesView question, BytesView answer);
// "青柯<||||>墨澜<||||>设置新密码<||||>" + the verified account and the new
// password, each followed by the separator.
Bytes buildNewPasswordRequest(BytesView recoveryAccount, BytesView newPassword);

// The checks of the 设置新密码 button in order: the new-password mark, then
// the repeat mark (each passes only when valid). The warning of the first that
// fails, or nullopt when the request may go.
std::optional<BytesView> newPasswordRefusal(bool newPasswordValid, bool repeatValid);

enum class SecurityCheckStatus { Busy, NoAccount, WrongQuestion, WrongAnswer, Passed, Other };
SecurityCheckStatus securityCheckStatusOf(BytesView reply);
std::optional<StatusMessage> securityCheckStatusMessage(SecurityCheckStatus status);

enum class NewPasswordStatus { Busy, NoAccount, Refused, Set, Other };
NewPasswordStatus newPasswordStatusOf(BytesView reply);
std::optional<StatusMessage> newPasswordStatusMessage(NewPasswordStatus status);

}  // namespace molan

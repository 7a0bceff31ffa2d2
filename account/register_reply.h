#pragma once
// Registration: the checks before the request, the request and the reading of
// its reply.
#include <optional>

#include "account/status_message.h"
#include "base/bytes.h"
#include "link/protocol.h"

namespace molan {

inline constexpr int kRegisterWaitPolls = 5000;

// "青柯<||||>墨澜<||||>注册账号<||||>" + account, password, security question,
// security answer and machine code, each followed by the separator. Every
// field travels as typed, empty ones included.
Bytes buildRegisterRequest(BytesView account, BytesView password, BytesView question, BytesView answer,
                           BytesView machineCode);

// The four checks of the 注册 button in order: the account mark, the password
// mark, the repeat mark (each passes only when valid) and the agreement box.
// The warning of the first that fails, or nullopt when the request may go.
std::optional<BytesView> registerRefusal(bool accountValid, bool passwordValid, bool repeatValid, bool agreed);

enum class RegisterStatus { Busy, AccountTaken, Mismatch, Paused, LimitReached, Failed, Registered, Other };

// The status of a registration reply, tested in the order of the enum.
RegisterStatus registerStatusOf(BytesView reply);
// The message a status shows; nullopt for an unlisted status.
std::optional<StatusMessage> registerStatusMessage(RegisterStatus status);

}  // namespace molan

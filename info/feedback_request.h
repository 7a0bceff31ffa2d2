#pragma once
// Feedback (反馈留言): the checks before sending, the request and the reading
// of its reply.
#include <cstddef>

#include "base/bytes.h"
#include "link/protocol.h"

namespace molan {

inline constexpr BytesView kFeedbackNoReplyMessage = "反馈留言未响应";
inline constexpr BytesView kFeedbackLoggedOutMessage = "请先登录再留言";
inline constexpr BytesView kFeedbackTooShortMessage = "留言太短";
inline constexpr int kFeedbackWaitPolls = 5000;
// Bytes (GBK) a message may hold, and the fewest it must hold to be sent.
inline constexpr size_t kFeedbackMaxBytes = 200;
inline constexpr size_t kFeedbackMinBytes = 10;

enum class FeedbackCheck { Send, LoggedOut, TooShort };

// Whether a message may be sent: a logged-out user is refused first, whatever
// the message; then a message under kFeedbackMinBytes bytes.
FeedbackCheck checkFeedback(BytesView account, BytesView message);

// "青柯<||||>墨澜<||||>反馈留言<||||>" + message + "<||||>"; the message as
// typed, line breaks included, and no account name.
Bytes buildFeedbackRequest(BytesView message);

enum class FeedbackStatus { Busy, Accepted, Other };

// The status of a feedback reply, busy tested first.
FeedbackStatus feedbackStatusOf(BytesView reply);

// How much of `insertion` fits into a box limited to `limitBytes` that holds
// `heldBytes`, of which `replacedBytes` (the selection) are replaced: the
// longest prefix of whole GBK characters (a byte of 0x81 or more and the one
// after it count as one, and so do CR LF) that keeps the box within the limit.
size_t fittingPrefix(BytesView insertion, size_t heldBytes, size_t replacedBytes, size_t limitBytes);

}  // namespace molan

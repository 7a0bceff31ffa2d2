#include "info/feedback_request.h"

#include <algorithm>

#include "link/frame.h"

namespace molan {

FeedbackCheck checkFeedback(BytesView account, BytesView message) {
  if (account.empty()) return FeedbackCheck::LoggedOut;
  if (message.size() < kFeedbackMinBytes) return FeedbackCheck::TooShort;
  return FeedbackCheck::Send;
}

Bytes buildFeedbackRequest(BytesView message) { return buildFrame(kFeedbackCommand, {message}); }

FeedbackStatus feedbackStatusOf(BytesView reply) {
  if (hasStatus(reply, kFeedbackReplyName, kBusyStatus)) return FeedbackStatus::Busy;
  if (hasStatus(reply, kFeedbackReplyName, kFeedbackAcceptedStatus)) return FeedbackStatus::Accepted;
  return FeedbackStatus::Other;
}

size_t fittingPrefix(BytesView insertion, size_t heldBytes, size_t replacedBytes, size_t limitBytes) {
  const size_t kept = heldBytes - std::min(replacedBytes, heldBytes);
  if (kept >= limitBytes) return 0;
  const size_t room = limitBytes - kept;
  size_t end = 0;
  while (end < insertion.size()) {
    const bool wide = static_cast<unsigned char>(insertion[end]) >= 0x81 && end + 1 < insertion.size();
    const bool lineBreak = insertion.compare(end, 2, "\r\n") == 0;
    const size_t next = end + (wide || lineBreak ? 2 : 1);
    if (next > room) break;
    end = next;
  }
  return end;
}

}  // namespace molan

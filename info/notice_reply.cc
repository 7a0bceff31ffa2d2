#include "info/notice_reply.h"

#include "link/fields.h"
#include "link/frame.h"

namespace molan {

Bytes buildNoticeRequest() { return buildFrame(kNoticeCommand); }

NoticeStatus noticeStatusOf(BytesView reply) {
  if (hasStatus(reply, kNoticeReplyName, kBusyStatus)) return NoticeStatus::Busy;
  if (hasStatus(reply, kNoticeReplyName, kNoticeStatus)) return NoticeStatus::Announcement;
  return NoticeStatus::Other;
}

Bytes announcementOf(BytesView reply) {
  // '<' never occurs inside a GBK character (trail bytes are 0x40 and up), so
  // a plain byte search finds only whole separators.
  return Bytes(untilNul(BytesAfter(reply, kSeparator, /*fromLast=*/true)));
}

Bytes withCrLfLineBreaks(BytesView text) {
  Bytes out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace molan

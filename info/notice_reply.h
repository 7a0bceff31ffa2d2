#pragma once
// The announcement request (取公告) and the reading of its reply.
#include "base/bytes.h"
#include "link/protocol.h"

namespace molan {

inline constexpr BytesView kNoticeNoReplyMessage = "取公告未响应";
inline constexpr int kNoticeWaitPolls = 5000;

// "青柯<||||>墨澜<||||>取公告<||||>": the command and no field after it.
Bytes buildNoticeRequest();

enum class NoticeStatus { Busy, Announcement, Other };

// The status of an announcement reply, busy tested first.
NoticeStatus noticeStatusOf(BytesView reply);

// The announcement of a reply: everything after the last "<||||>" of the
// whole reply, read as text (up to its first zero byte). A reply ending with
// the separator gives an empty announcement.
Bytes announcementOf(BytesView reply);

// The text as a multi-line view shows it: a line feed not preceded by a
// carriage return gets one, so that a server writing bare LF still shows its
// line breaks. CR LF pairs and every other byte stay as they are.
Bytes withCrLfLineBreaks(BytesView text);

}  // namespace molan

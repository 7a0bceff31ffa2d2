#pragma once
// MessageFrame: fields each followed by "<||||>", beginning with the maker and
// product tags. Frames are byte strings; text fields are GBK.
#include <initializer_list>

#include "base/bytes.h"
#include "link/protocol.h"  // the commands and statuses frames carry

namespace molan {

inline constexpr BytesView kSeparator = "<||||>";
inline constexpr BytesView kFrameTags = "青柯<||||>墨澜<||||>";
// Largest pack the transport carries, in bytes (0x3FFFFF).
inline constexpr size_t kMaxPackSize = 0x3FFFFF;

// "青柯<||||>墨澜<||||>" + command + "<||||>" then each field + "<||||>".
// Fields may be text or raw bytes; they are appended unchanged.
Bytes buildFrame(BytesView command, std::initializer_list<BytesView> fields = {});

// The leading fields by which a reply is recognised:
// "青柯<||||>墨澜<||||>" + reply name + "<||||>".
Bytes ReplyPrefix(BytesView replyName);

// A frame begins with a prefix when the prefix's first occurrence is at byte 0.
bool beginsWith(BytesView frame, BytesView prefix);

// The reply carries `status` as its status field: it begins with the reply
// prefix, the status and "<||||>" (or, with open = true, the status alone,
// for "服务器异常" and "正在传文件", whatever follows them).
bool hasStatus(BytesView frame, BytesView replyName, BytesView status, bool open = false);

// The reply name of a request command: the command followed by "返回".
Bytes replyNameOf(BytesView command);

}  // namespace molan

#pragma once
// The update check's protocol: its two requests, the reading of the pushed
// version reply and of the four kinds of download reply, the questions it
// asks, and the progress text. Download replies are read on bytes: a chunk
// carries binary data.
#include <cstdint>

#include "base/bytes.h"
#include "link/protocol.h"

namespace molan {


// "青柯<||||>墨澜<||||>取推送版本号<||||>" and "…取新版本客户端<||||>".
Bytes buildVersionRequest();
Bytes buildDownloadRequest();

// The pushed-version reply: busy, or the latest version and the forced flag
// (forced exactly when the flag is "是"). A missing marker gives empty text.
struct PushedVersion {
  bool busy = false;
  Bytes latest;
  bool forced = false;
};
PushedVersion readVersionReply(BytesView reply);

// An update is available when the latest version is not empty, the own
// version was read (not empty, not kFileNameErrorText) and is older than the
// latest. The own version is in the short form, so the latest is compared in
// the short form too: a pushed 1.1.0.0 is newer than 1.0 (its last part alone
// would make it minor 0), a pushed 1.0.0.2 is not.
bool updateAvailable(BytesView latest, BytesView own);

Bytes forcedUpdateQuestion(BytesView current, BytesView latest);
Bytes optionalUpdateQuestion(BytesView current, BytesView latest);

enum class DownloadReplyKind { Busy, Preparation, Chunk, End, Other };
// Tested in the order busy, preparation, chunk ("正在传文件" with anything
// after it), end.
DownloadReplyKind downloadReplyKind(BytesView reply);

// "文件名：" as text (up to its first zero byte), "文件大小：" as a 32-bit
// little-endian integer, and the chunk bytes: everything after the first
// occurrence of the file name followed by "<||||>".
Bytes downloadFileName(BytesView reply);
int32_t downloadFileSize(BytesView reply);
Bytes chunkBytes(BytesView reply, BytesView fileName);

// A name the client may create beside itself: a bare, valid GBK file name
// ending in ".exe" (any case), without "\", "/", ":", wildcards, quotes,
// angle brackets, "|" or control characters, not a reserved device name
// (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension), at most
// 200 bytes, and not the running executable's own name (in any case).
bool isAcceptableClientName(BytesView name, BytesView ownName);

// The progress text: fraction × 100 with two decimals and "%" ("37.50%"),
// and the filled width of a track of `trackWidth` pixels, truncated. The
// fraction is held to 0..1.
Bytes progressText(float fraction);
int progressWidth(int trackWidth, float fraction);

}  // namespace molan

#include "update/update_reply.h"

#include <cstdio>

#include "session/version_text.h"
#include "link/fields.h"
#include "link/frame.h"

namespace molan {
namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalsIgnoringAsciiCase(BytesView a, BytesView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

// The device names that Windows opens instead of a file, whatever extension
// follows and whatever blanks end the base.
bool isReservedDeviceName(BytesView name) {
  BytesView base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  for (BytesView device : {"CON", "PRN", "AUX", "NUL"}) {
    if (equalsIgnoringAsciiCase(base, device)) return true;
  }
  if (base.size() == 4 && base[3] >= '1' && base[3] <= '9') {
    const BytesView stem = base.substr(0, 3);
    return equalsIgnoringAsciiCase(stem, "COM") || equalsIgnoringAsciiCase(stem, "LPT");
  }
  return false;
}

// Whole GBK characters only, and none that a file name may not hold.
bool hasOnlyFileNameCharacters(BytesView name) {
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81) {
      if (c == 0xFF || i + 1 >= name.size()) return false;
      const auto trail = static_cast<unsigned char>(name[i + 1]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return false;
      ++i;
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == 0x80) return false;
    if (BytesView("\\/:*?\"<>|").find(static_cast<char>(c)) != BytesView::npos) return false;
  }
  return true;
}

// A fraction outside 0..1 (or not a number) cannot come from a guarded
// download; it is held to the track rather than drawn past it.
double clampFraction(float fraction) {
  if (!(fraction > 0.0f)) return 0.0;
  return fraction >= 1.0f ? 1.0 : static_cast<double>(fraction);
}

}  // namespace

Bytes buildVersionRequest() { return buildFrame(kVersionCommand); }
Bytes buildDownloadRequest() { return buildFrame(kDownloadCommand); }

PushedVersion readVersionReply(BytesView reply) {
  PushedVersion pushed;
  if (hasStatus(reply, kVersionReplyName, kBusyStatus)) {
    pushed.busy = true;
    return pushed;
  }
  pushed.latest = TextBetween(reply, "<||||>客户端最新版本：", "<||||>是否强制更新：");
  pushed.forced = TextBetween(reply, "<||||>是否强制更新：", kSeparator) == "是";
  return pushed;
}

bool updateAvailable(BytesView latest, BytesView own) {
  return !latest.empty() && !own.empty() && own != kFileNameErrorText && isOlderVersion(own, shortVersionForm(latest));
}

Bytes forcedUpdateQuestion(BytesView current, BytesView latest) {
  return Bytes("当前版本：") + Bytes(current) + "，最新必须更新版本：" + Bytes(latest) +
         "，请点击“确认”完成更新，点击“取消”放弃更新并退出程序";
}

Bytes optionalUpdateQuestion(BytesView current, BytesView latest) {
  return Bytes("当前版本：") + Bytes(current) + "，最新可供更新版本：" + Bytes(latest) +
         "，确定更新请点击“确认”，不更新点击“取消”";
}

DownloadReplyKind downloadReplyKind(BytesView reply) {
  if (hasStatus(reply, kDownloadReplyName, kBusyStatus)) return DownloadReplyKind::Busy;
  if (hasStatus(reply, kDownloadReplyName, kDownloadPreparationStatus)) return DownloadReplyKind::Preparation;
  if (hasStatus(reply, kDownloadReplyName, kDownloadChunkStatus, true)) return DownloadReplyKind::Chunk;
  if (hasStatus(reply, kDownloadReplyName, kDownloadEndStatus)) return DownloadReplyKind::End;
  return DownloadReplyKind::Other;
}

Bytes downloadFileName(BytesView reply) { return Bytes(untilNul(BytesBetween(reply, "文件名：", kSeparator))); }

int32_t downloadFileSize(BytesView reply) { return ReadInt32At(BytesBetween(reply, "文件大小：", kSeparator), 1); }

Bytes chunkBytes(BytesView reply, BytesView fileName) { return BytesAfter(reply, Bytes(fileName) + Bytes(kSeparator)); }

bool isAcceptableClientName(BytesView name, BytesView ownName) {
  constexpr size_t kLongestName = 200;
  if (name.size() <= 4 || name.size() > kLongestName) return false;
  if (!hasOnlyFileNameCharacters(name)) return false;
  if (!equalsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe")) return false;
  if (isReservedDeviceName(name)) return false;
  return !equalsIgnoringAsciiCase(name, ownName);
}

Bytes progressText(float fraction) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f%%", clampFraction(fraction) * 100.0);
  return text;
}

int progressWidth(int trackWidth, float fraction) {
  return static_cast<int>(static_cast<double>(trackWidth) * clampFraction(fraction));
}

}  // namespace molan

// The announcement reply reader on any frame after the 取公告返回 prefix (or
// alone, when the first byte's high bit is set).
#include "fuzz/fuzz_check.h"
#include "info/notice_reply.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  molan::Bytes frame = (data[0] & 0x80) ? molan::Bytes() : molan::ReplyPrefix(molan::kNoticeReplyName);
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)molan::noticeStatusOf(frame);
  const molan::Bytes text = molan::announcementOf(frame);
  FUZZ_CHECK(frame.find(text) != molan::Bytes::npos);
  // Line breaks: every LF ends up after a CR, and only CRs are added.
  const molan::Bytes shown = molan::withCrLfLineBreaks(text);
  size_t added = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == '\n') FUZZ_CHECK(i > 0 && shown[i - 1] == '\r');
  }
  for (size_t i = 0, j = 0; i < shown.size(); ++i) {
    if (j < text.size() && shown[i] == text[j]) {
      ++j;
    } else {
      FUZZ_CHECK(shown[i] == '\r');
      ++added;
    }
  }
  FUZZ_CHECK(shown.size() == text.size() + added);
  return 0;
}

// The login reply reader on any frame after the 登录返回 prefix (or alone,
// when the first byte's high bit is set): status, message, account name and
// balance never read outside the frame.
#include "account/login_reply.h"
#include "fuzz/fuzz_check.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  molan::Bytes frame = (data[0] & 0x80) ? molan::Bytes() : molan::ReplyPrefix(molan::kLoginReplyName);
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);
  const molan::LoginStatus status = molan::loginStatusOf(frame);
  (void)molan::loginStatusMessage(status);
  const molan::LoginGrant grant = molan::loginGrantOf(frame);
  FUZZ_CHECK(frame.find(grant.account) != molan::Bytes::npos);
  // Markers taken from the frame itself: whatever lies between them is in it.
  const size_t half = frame.size() / 2;
  const molan::Bytes last = molan::TextBetweenLast(frame, frame.substr(0, std::min<size_t>(half, 3)),
                                                   frame.substr(half, 2));
  FUZZ_CHECK(frame.find(last) != molan::Bytes::npos);
  return 0;
}

// The pushed-version reply reader on any frame after the 取推送版本号返回
// prefix (or alone, when the first byte's high bit is set), the version
// comparison against an own version taken from the input, and the progress
// text and width for any fraction.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>

#include "update/update_reply.h"
#include "session/version_text.h"
#include "fuzz/fuzz_check.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  molan::Bytes frame = (data[0] & 0x80) ? molan::Bytes() : molan::ReplyPrefix(molan::kVersionReplyName);
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);
  const molan::PushedVersion pushed = molan::readVersionReply(frame);
  if (!pushed.busy) FUZZ_CHECK(frame.find(pushed.latest) != molan::Bytes::npos);

  FuzzedDataProvider in(data, size);
  const std::string own = in.ConsumeRandomLengthString(24);
  const bool newer = molan::updateAvailable(pushed.latest, own);
  if (pushed.latest.empty() || own.empty()) FUZZ_CHECK(!newer);
  (void)molan::updateAvailable(own, pushed.latest);
  // A client that already has the pushed version (its own is in the short
  // form) is not offered it again.
  FUZZ_CHECK(!molan::updateAvailable(pushed.latest, molan::shortVersionForm(pushed.latest)));
  (void)molan::forcedUpdateQuestion(own, pushed.latest);
  (void)molan::optionalUpdateQuestion(own, pushed.latest);

  const float fraction = in.ConsumeFloatingPoint<float>();
  const int track = in.ConsumeIntegralInRange<int>(0, 10000);
  const int width = molan::progressWidth(track, fraction);
  FUZZ_CHECK(width >= 0 && width <= track);
  const molan::Bytes text = molan::progressText(fraction);
  FUZZ_CHECK(!text.empty() && text.back() == '%' && text.size() <= 8);
  return 0;
}

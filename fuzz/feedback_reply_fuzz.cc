// The feedback reply reader on any frame after the 反馈留言返回 prefix (or
// alone, when the first byte's high bit is set), and the byte limit of the
// message box on any insertion.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "info/feedback_request.h"
#include "link/frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  molan::Bytes frame = (data[0] & 0x80) ? molan::Bytes() : molan::ReplyPrefix(molan::kFeedbackReplyName);
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)molan::feedbackStatusOf(frame);

  FuzzedDataProvider in(data, size);
  const size_t limit = in.ConsumeIntegralInRange<size_t>(0, 400);
  const size_t held = in.ConsumeIntegralInRange<size_t>(0, 400);
  const size_t replaced = in.ConsumeIntegralInRange<size_t>(0, held);
  const std::string insertion = in.ConsumeRemainingBytesAsString();
  const size_t fit = molan::fittingPrefix(insertion, held, replaced, limit);
  FUZZ_CHECK(fit <= insertion.size());
  if (fit > 0) FUZZ_CHECK(held - replaced + fit <= limit);
  (void)molan::checkFeedback(insertion.substr(0, fit), insertion);
  return 0;
}

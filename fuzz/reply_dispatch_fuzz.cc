// The reply dispatch on any deciphered frame: at most one handler runs, it is
// the one whose prefix the frame begins with, and it sees the frame unchanged.
#include <string>

#include "fuzz/fuzz_check.h"
#include "link/reply_dispatch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const molan::Bytes frame(reinterpret_cast<const char*>(data), size);
  static molan::ReplyDispatch dispatch;
  static int calls[molan::kCommandIndex.size()];
  static const molan::Bytes* expected = nullptr;
  static bool registered = false;
  if (!registered) {
    for (size_t i = 0; i < molan::kCommandIndex.size(); ++i) {
      dispatch.setHandler(molan::kCommandIndex[i].replyName, [i](const molan::Bytes& seen) {
        FUZZ_CHECK(expected && seen == *expected);
        ++calls[i];
      });
    }
    registered = true;
  }
  for (int& c : calls) c = 0;
  expected = &frame;
  const int matched = dispatch.dispatch(frame);
  int total = 0;
  for (size_t i = 0; i < molan::kCommandIndex.size(); ++i) {
    total += calls[i];
    const bool begins = molan::beginsWith(frame, molan::ReplyPrefix(molan::kCommandIndex[i].replyName));
    if (calls[i]) FUZZ_CHECK(begins && static_cast<int>(i) == matched);
  }
  FUZZ_CHECK(total == (matched >= 0 ? 1 : 0));
  expected = nullptr;
  return 0;
}

// molan-server's request parser on any deciphered frame: a frame it takes
// begins with the tags and its command, ends with the separator, and every
// field but the feedback message is free of separators.
#include "fuzz/fuzz_check.h"
#include "link/frame.h"
#include "server/request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const molan::BytesView frame(reinterpret_cast<const char*>(data), size);
  const auto request = molan::server::parseRequest(frame);
  if (!request) return 0;
  const molan::Bytes head = molan::Bytes(molan::kFrameTags) + request->name + molan::Bytes(molan::kSeparator);
  FUZZ_CHECK(frame.substr(0, head.size()) == head);
  FUZZ_CHECK(frame.size() >= head.size() + molan::kSeparator.size() || request->fields.empty());
  FUZZ_CHECK(frame.substr(frame.size() - molan::kSeparator.size()) == molan::kSeparator);
  FUZZ_CHECK(request->replyName == molan::replyNameOf(request->name));
  if (request->command == molan::server::Command::kRecognize) {
    // A 通用文字识别 kind or a recognition function, never both.
    const bool kind = request->kindIndex >= 0 && request->kindIndex < 4 && request->functionIndex == -1;
    const bool function = request->functionIndex >= 0 && request->functionIndex < 4 && request->kindIndex == -1;
    FUZZ_CHECK(kind || function);
    FUZZ_CHECK(request->fields.size() == 1);
  }
  if (request->command == molan::server::Command::kFeedback) {
    FUZZ_CHECK(request->fields.size() == 1);
    return 0;
  }
  // The fields put back together are the frame.
  molan::Bytes rebuilt = head;
  for (const auto& field : request->fields) {
    FUZZ_CHECK(field.find(molan::kSeparator) == molan::Bytes::npos);
    rebuilt += field + molan::Bytes(molan::kSeparator);
  }
  FUZZ_CHECK(rebuilt == frame);
  return 0;
}

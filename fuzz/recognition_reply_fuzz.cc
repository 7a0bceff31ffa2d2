// Each recognition reply scanner on any frame: the first byte picks the kind,
// or a recognition function whose replies are read with the scanner of its
// style (bit 2); the rest follows the reply prefix (or, with the byte's high
// bit, stands alone). The scan never fails, and the result lines name only
// entries that exist.
#include "fuzz/fuzz_check.h"
#include "link/frame.h"
#include "recognition/reply_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const molan::RecognitionKind kinds[] = {molan::RecognitionKind::Standard,
                                          molan::RecognitionKind::StandardWithPositions,
                                          molan::RecognitionKind::Accurate,
                                          molan::RecognitionKind::AccurateWithPositions};
  const bool function = (data[0] & 0x04) != 0;
  const auto& functionInfo = molan::kRecognitionFunctions[data[0] % 4];
  const bool compactFunction = functionInfo.style == molan::ReplyStyle::Compact;
  const molan::RecognitionKind kind = !function        ? kinds[data[0] % 4]
                                      : compactFunction ? molan::RecognitionKind::Standard
                                                        : molan::RecognitionKind::Accurate;
  molan::Bytes frame;
  if ((data[0] & 0x80) == 0) {
    frame = molan::ReplyPrefix(function ? functionInfo.replyName : molan::kindInfo(kind).replyName);
  }
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);

  const molan::RecognitionReply reply = molan::scanRecognitionReply(kind, frame);
  if (reply.status != molan::ReplyStatus::Result) FUZZ_CHECK(reply.words.empty() && reply.paragraphs.empty());
  size_t wordBytes = 0;
  for (const auto& w : reply.words) wordBytes += w.text.size();
  FUZZ_CHECK(wordBytes <= frame.size());
  const auto lines = molan::resultLines(reply);
  FUZZ_CHECK(lines.size() == reply.paragraphs.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    FUZZ_CHECK(lines[i] == molan::resultLine(reply.paragraphs[i], reply.words));
    FUZZ_CHECK(lines[i].size() >= 9);
  }
  return 0;
}

// The field functions on arbitrary replies and markers. The input is cut into
// a text and two markers; each function must stay inside its input and give
// what its contract says: pieces of the text, positions inside it.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_check.h"
#include "link/fields.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const std::string start = in.ConsumeRandomLengthString(24);
  const std::string end = in.ConsumeRandomLengthString(24);
  const int64_t position = in.ConsumeIntegral<int64_t>();
  const bool fromLast = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();
  using molan::BytesView;

  const size_t at = molan::gbkFind(text, start);
  if (at != BytesView::npos) FUZZ_CHECK(at + start.size() <= text.size() && text.compare(at, start.size(), start) == 0);
  if (!text.empty()) {
    const size_t from = text.size() / 2;
    const size_t again = molan::gbkFind(text, end, from);
    if (again != BytesView::npos) FUZZ_CHECK(again >= from && text.compare(again, end.size(), end) == 0);
  }

  const molan::Bytes between = molan::TextBetween(text, start, end);
  FUZZ_CHECK(molan::untilNul(text).find(between) != BytesView::npos);
  const molan::Bytes bytesBetween = molan::BytesBetween(text, start, end);
  FUZZ_CHECK(text.find(bytesBetween) != BytesView::npos);
  const molan::Bytes after = molan::BytesAfter(text, start, fromLast);
  FUZZ_CHECK(after.size() <= text.size() && text.compare(text.size() - after.size(), after.size(), after) == 0);

  const int32_t value = molan::ReadInt32At(text, position);
  if (position < 1 || static_cast<uint64_t>(position) > text.size()) FUZZ_CHECK(value == 0);

  // Splitting and joining again gives the text back, less an empty rest.
  const auto pieces = molan::splitText(text, end);
  if (!end.empty() && !text.empty()) {
    molan::Bytes joined;
    for (size_t i = 0; i < pieces.size(); ++i) joined += pieces[i] + (i + 1 < pieces.size() ? end : "");
    FUZZ_CHECK(joined == text || joined + end == text);
  }
  (void)molan::parseLeadingInt(text);
  return 0;
}

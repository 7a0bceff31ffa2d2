// The settings file reader and writer on any file content: a value set reads
// back exactly, every other key keeps the value it had, and a value no line
// can hold is refused. Sections and keys are the client's own names plus two
// that differ only in case; the content and the value come from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include "base/ini.h"
#include "fuzz/fuzz_check.h"

namespace {
constexpr molan::BytesView kSections[] = {"设置", "Main", "MAIN", "账户"};
constexpr molan::BytesView kKeys[] = {"记忆账户", "记忆密码", "自动登录", "Key", "key"};
bool sameCase(molan::BytesView a, molan::BytesView b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const molan::BytesView section = kSections[in.ConsumeIntegralInRange<size_t>(0, 3)];
  const molan::BytesView key = kKeys[in.ConsumeIntegralInRange<size_t>(0, 4)];
  const std::string value = in.ConsumeRandomLengthString(64);
  const std::string content = in.ConsumeRemainingBytesAsString();

  // Every name's value before the write.
  std::optional<molan::Bytes> before[4][5];
  for (size_t s = 0; s < 4; ++s) {
    for (size_t k = 0; k < 5; ++k) before[s][k] = molan::iniGet(content, kSections[s], kKeys[k]);
  }
  const auto written = molan::iniSet(content, section, key, value);
  if (value.find_first_of(molan::BytesView("\r\n\0", 3)) != std::string::npos) {
    FUZZ_CHECK(!written);
    return 0;
  }
  FUZZ_CHECK(written.has_value());
  FUZZ_CHECK(molan::iniGet(*written, section, key) == value);
  for (size_t s = 0; s < 4; ++s) {
    for (size_t k = 0; k < 5; ++k) {
      if (sameCase(kSections[s], section) && sameCase(kKeys[k], key)) continue;
      FUZZ_CHECK(molan::iniGet(*written, kSections[s], kKeys[k]) == before[s][k]);
    }
  }
  // Writing the value it now has changes nothing.
  FUZZ_CHECK(molan::iniSet(*written, section, key, value) == written);
  return 0;
}

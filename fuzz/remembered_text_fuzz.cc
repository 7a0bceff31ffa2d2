// Remembered texts: opening any stored value stays inside it and gives text
// without a zero byte; any text sealed, written to the settings file, read
// back and opened is the text again (up to its first zero byte).
#include "account/remembered_text.h"
#include "base/ini.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const molan::BytesView input(reinterpret_cast<const char*>(data), size);
  const molan::Bytes opened = molan::openRememberedText(input);
  FUZZ_CHECK(opened.find('\0') == molan::Bytes::npos && opened.size() <= input.size());

  const molan::Bytes sealed = molan::sealRememberedText(input);
  FUZZ_CHECK(sealed.find_first_of(molan::BytesView("\r\n\0", 3)) == molan::Bytes::npos);
  FUZZ_CHECK(molan::openRememberedText(sealed) == molan::untilNul(input));
  const auto file = molan::iniSet("[设置]\r\n", "设置", "记忆密码", sealed);
  FUZZ_CHECK(file.has_value());
  const auto stored = molan::iniGet(*file, "设置", "记忆密码");
  FUZZ_CHECK(stored == sealed);
  FUZZ_CHECK(molan::openRememberedText(*stored) == molan::untilNul(input));
  return 0;
}

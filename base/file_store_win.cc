#include <windows.h>

#include "base/file_store.h"
#include "base/gbk_win.h"
#include "base/win_handles.h"

namespace molan {
namespace {

// A file another program holds open without sharing is tried again this
// often, this far apart (about half a second in all).
constexpr int kHeldFileAttempts = 10;
constexpr DWORD kHeldFilePauseMs = 50;

FileRead readOpen(HANDLE f) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(f, &size) || size.QuadPart > 0x7FFFFFFF) return {ReadOutcome::Unreadable, {}};
  Bytes data(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!data.empty() &&
      (!ReadFile(f, data.data(), static_cast<DWORD>(data.size()), &got, nullptr) || got != data.size())) {
    return {ReadOutcome::Unreadable, {}};
  }
  return {ReadOutcome::Read, std::move(data)};
}

class WinFileStore : public FileStore {
 public:
  FileRead read(BytesView path) override {
    const std::wstring file = win::toWide(path);
    for (int attempt = 1;; ++attempt) {
      win::UniqueFile f(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (f) return readOpen(f.get());
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {ReadOutcome::Missing, {}};
      const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
      if (!held || attempt >= kHeldFileAttempts) return {ReadOutcome::Unreadable, {}};
      Sleep(kHeldFilePauseMs);
    }
  }

  bool replaceFile(BytesView path, BytesView bytes) override {
    const std::wstring target = win::toWide(path);
    const std::wstring temp = target + L".tmp";
    {
      win::UniqueFile f(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
      if (!f) return false;
      DWORD written = 0;
      const bool ok = WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                      written == bytes.size() && FlushFileBuffers(f.get());
      if (!ok) {
        f.reset();
        DeleteFileW(temp.c_str());
        return false;
      }
    }
    if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      DeleteFileW(temp.c_str());
      return false;
    }
    return true;
  }
};

}  // namespace

FileStore& platformFileStore() {
  static WinFileStore store;
  return store;
}

}  // namespace molan

#include "app/network_library_win.h"

#include <windows.h>

#include "base/folders_win.h"
#include "base/gbk_win.h"
#include "base/win_handles.h"

namespace molan::app {
namespace {

// Resource id of the embedded network library (RCDATA).
constexpr int kNetworkLibraryResource = 101;

}  // namespace

Bytes networkLibraryPath() { return win::runFolder() + "\\HPSocket4C.dll"; }

void writeNetworkLibrary() {
  const std::wstring path = win::toWide(networkLibraryPath());
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && !DeleteFileW(path.c_str())) {
    return;  // in use (another running copy): keep and use the existing file
  }
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(kNetworkLibraryResource), MAKEINTRESOURCEW(10));  // RT_RCDATA
  HGLOBAL data = res ? LoadResource(nullptr, res) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  const DWORD size = res ? SizeofResource(nullptr, res) : 0;
  win::UniqueFile f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  const bool ok = bytes && size > 0 && f && WriteFile(f.get(), bytes, size, &written, nullptr) && written == size;
  if (!ok) {
    f.reset();
    DeleteFileW(path.c_str());  // never leave a half-written library behind
    win::stopWith("写出HPSocket4C.dll文件失败！", "错误");
  }
}

}  // namespace molan::app

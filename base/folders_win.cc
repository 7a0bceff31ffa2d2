#include "base/folders_win.h"

#include <shlobj.h>
#include <windows.h>

#include "base/file_store.h"
#include "base/gbk_win.h"
#include "base/message_box_win.h"
#include "base/win_handles.h"

namespace molan::win {
namespace {

std::wstring modulePath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool exists(BytesView path) { return GetFileAttributesW(toWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void stopWith(BytesView text, BytesView title) {
  showMessage(text, title, MessageIcon::Error);
  ExitProcess(0);
}

Bytes runFolder() {
  const std::wstring p = modulePath();
  return toGbk(p.substr(0, p.find_last_of(L"\\/")));
}

Bytes ownExeName() {
  const std::wstring p = modulePath();
  return toGbk(p.substr(p.find_last_of(L"\\/") + 1));
}

Bytes appDataFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return "\\";
  Bytes folder = toGbk(path);
  if (folder.empty() || folder.back() != '\\') folder.push_back('\\');
  return folder;
}

void ensureFolder(BytesView path, BytesView code) {
  if (exists(path) || CreateDirectoryW(toWide(path).c_str(), nullptr)) return;
  stopWith(Bytes("创建目录失败，编号").append(code).append("，请重启后再试或联系管理员！"), "出错");
}

void ensureFile(BytesView path, BytesView code, BytesView bytes) {
  if (exists(path) || platformFileStore().replaceFile(path, bytes)) return;
  stopWith(Bytes("创建文件失败，编号").append(code).append("，请重启后再试或联系管理员！"), "出错");
}

}  // namespace molan::win

#include "app/version_identity_win.h"

#include <windows.h>

#include <cstdio>

#include "app/folders_win.h"
#include "app/gbk_win.h"
#include "app/message_box_win.h"
#include "app/win_handles.h"

namespace molan::app {
namespace {

// Runs every pending window event of this thread; a quit is left for the
// message loop that owns it.
void processPendingWindowEvents() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

Bytes oldCopyQuestion(BytesView ownName, BytesView oldName) {
  return Bytes("当前版本软件：") + Bytes(ownName) + "\r\n发现旧版本软件：" + Bytes(oldName) +
         "\r\n\r\n请谨慎选择删除旧版本软件，确定要删除点击“确认”，不删除点击“取消”";
}

}  // namespace

Bytes readFileVersion(BytesView path, Bytes& errorText) {
  const std::wstring file = win::toWide(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) {
    errorText = "GetFileVersionInfoSize（获取信息长度）失败";
    return {};
  }
  std::string info(size, '\0');
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) {
    errorText = "GetFileVersionInfo（获取信息）失败";
    return {};
  }
  WORD* translation = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      translation == nullptr || length < 4) {
    errorText = "VerQueryValue（查询Version）失败";
    return {};
  }
  // Language × 65536 + code page, eight upper-case hexadecimal digits.
  wchar_t key[64] = {};
  swprintf(key, 64, L"\\StringFileInfo\\%08X\\FileVersion",
           static_cast<unsigned>(translation[0]) * 65536u + translation[1]);
  wchar_t* version = nullptr;
  if (!VerQueryValueW(info.data(), key, reinterpret_cast<void**>(&version), &length) || version == nullptr) return {};
  return win::toGbk(std::wstring_view(version, wcsnlen(version, length)));
}

Bytes readVersionText(BytesView path, Bytes& errorText, bool shortForm) {
  if (!path.empty() && !isFullPath(path)) {
    errorText = kBadPathErrorText;
    return {};
  }
  const Bytes file = path.empty() ? runFolder() + "\\" + ownExeName() : Bytes(path);
  const Bytes version = readFileVersion(file, errorText);
  return shortForm ? shortVersionForm(version) : version;
}

std::vector<Bytes> findFiles(BytesView folder, BytesView pattern) {
  std::vector<Bytes> names;
  WIN32_FIND_DATAW found{};
  const std::wstring query = win::toWide(Bytes(folder) + "\\" + Bytes(pattern));
  win::UniqueFind search(FindFirstFileW(query.c_str(), &found));
  if (!search) return names;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    names.push_back(win::toGbk(found.cFileName));
    processPendingWindowEvents();
  } while (FindNextFileW(search.get(), &found));
  return names;
}

void cleanupOldVersions() {
  Bytes error(kFileNameErrorText);
  const Bytes own = readVersionText({}, error);
  if (own.empty() || own == kFileNameErrorText) return;
  const Bytes ownName = ownExeName();
  const Bytes folder = runFolder();
  const std::vector<Bytes> names = findFiles(folder, "*.exe");
  if (names.size() < 2) return;
  for (const Bytes& name : names) {
    if (name != ownName) {
      Bytes otherError(kFileNameErrorText);
      const Bytes other = readVersionText(folder + "\\" + name, otherError);
      if (!other.empty() && other != kFileNameErrorText && isOlderVersion(other, own) &&
          win::askOkCancel(oldCopyQuestion(ownName, name), "是否删除旧版本程序")) {
        DeleteFileW(win::toWide(folder + "\\" + name).c_str());  // a failure is not reported
      }
    }
    processPendingWindowEvents();
  }
}

}  // namespace molan::app

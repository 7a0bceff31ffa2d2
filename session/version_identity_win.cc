#include "session/version_identity_win.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "base/folders_win.h"
#include "base/gbk_win.h"
#include "base/win_handles.h"

namespace molan::session {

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
  const Bytes file = path.empty() ? win::runFolder() + "\\" + win::ownExeName() : Bytes(path);
  const Bytes version = readFileVersion(file, errorText);
  return shortForm ? shortVersionForm(version) : version;
}

}  // namespace molan::session

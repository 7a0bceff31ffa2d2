// Version identity on real files: this test program (FileVersion 2.3.0.7 under
// 0409/04E4), the built MoLan.exe (0804/04B0), files without a version
// resource, and the listing of a folder with Chinese names.
#include "session/version_identity_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "base/gbk_win.h"
#include "molan/endpoint_cipher.h"
#include "update/old_copies_win.h"

namespace molan::session {
namespace {

using update::findFiles;

std::wstring moduleFolder() {
  wchar_t path[MAX_PATH] = {};
  std::wstring p(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
  return p.substr(0, p.find_last_of(L"\\/"));
}

Bytes gbk(const std::wstring& w) { return win::toGbk(w); }

// A fresh folder under the temporary folder, removed with its files after the test.
class ScratchFolder {
 public:
  ScratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"版本测试" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() {
    WIN32_FIND_DATAW f{};
    HANDLE h = FindFirstFileW((path_ + L"\\*").c_str(), &f);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring p = path_ + L"\\" + f.cFileName;
        if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveDirectoryW(p.c_str());
        else DeleteFileW(p.c_str());
      } while (FindNextFileW(h, &f));
      FindClose(h);
    }
    RemoveDirectoryW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }
  std::wstring write(const std::wstring& name, const std::string& bytes) const {
    const std::wstring p = path_ + L"\\" + name;
    HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return p;
  }

 private:
  std::wstring path_;
};

TEST(VersionIdentity, OwnExecutableUnderAnotherTranslation) {
  Bytes error = "untouched";
  EXPECT_EQ(readVersionText({}, error), "2.3");
  EXPECT_EQ(readVersionText({}, error, false), "2.3.0.7");
  EXPECT_EQ(error, "untouched");
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(readFileVersion(gbk(self), error), "2.3.0.7");
  EXPECT_EQ(readVersionText(gbk(self), error), "2.3");
  EXPECT_EQ(error, "untouched");
}

TEST(VersionIdentity, BuiltClient) {
  Bytes error;
  const Bytes exe = gbk(moduleFolder() + L"\\..\\MoLan.exe");
  const Bytes full = MOLAN_VERSION_TEXT;
  EXPECT_EQ(readFileVersion(exe, error), full);
  EXPECT_EQ(readVersionText(exe, error), shortVersionForm(full));
  EXPECT_EQ(error, "");
}

TEST(VersionIdentity, FilesWithoutVersion) {
  ScratchFolder folder;
  const Bytes text = gbk(folder.write(L"说明.exe", "not a program"));
  Bytes error(kFileNameErrorText);
  EXPECT_EQ(readFileVersion(text, error), "");
  EXPECT_EQ(error, "GetFileVersionInfoSize（获取信息长度）失败");
  error = Bytes(kFileNameErrorText);
  EXPECT_EQ(readVersionText(gbk(folder.path() + L"\\不存在.exe"), error), "");
  EXPECT_EQ(error, "GetFileVersionInfoSize（获取信息长度）失败");
  // The network library is a real module built without a version resource.
  error.clear();
  EXPECT_EQ(readVersionText(gbk(moduleFolder() + L"\\..\\netlib\\HPSocket4C.dll"), error), "");
  EXPECT_FALSE(error.empty());
}

TEST(VersionIdentity, PathThatIsNotFull) {
  for (const Bytes path : {"MoLan.exe", "..\\MoLan.exe", "\\\\host\\share\\MoLan.exe"}) {
    Bytes error(kFileNameErrorText);
    EXPECT_EQ(readVersionText(path, error), "") << path;
    EXPECT_EQ(error, kBadPathErrorText) << path;
  }
}

LRESULT CALLBACK countingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) ++*reinterpret_cast<int*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST(VersionIdentity, FindFilesListsMatchingFilesAndKeepsEventsFlowing) {
  ScratchFolder folder;
  folder.write(L"墨澜旧版.exe", "x");
  folder.write(L"b.EXE", "x");
  folder.write(L"notes.txt", "x");
  CreateDirectoryW((folder.path() + L"\\folder.exe").c_str(), nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = countingProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VersionIdentityCounter";
  RegisterClassW(&wc);
  HWND counter = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  int delivered = 0;
  SetWindowLongPtrW(counter, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&delivered));
  PostMessageW(counter, WM_APP, 0, 0);

  std::vector<Bytes> names = findFiles(gbk(folder.path()), "*.exe");
  EXPECT_EQ(delivered, 1);  // processed while the names were listed
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<Bytes>{"b.EXE", "墨澜旧版.exe"}));
  EXPECT_TRUE(findFiles(gbk(folder.path()), "*.dll").empty());
  EXPECT_TRUE(findFiles(gbk(folder.path() + L"\\没有"), "*.exe").empty());
  DestroyWindow(counter);
}

}  // namespace
}  // namespace molan::session

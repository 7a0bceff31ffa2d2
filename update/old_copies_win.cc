#include "update/old_copies_win.h"

#include <windows.h>

#include "base/gbk_win.h"
#include "base/folders_win.h"
#include "base/message_box_win.h"
#include "base/win_handles.h"
#include "session/version_identity_win.h"
#include "session/version_text.h"

namespace molan::update {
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
  const Bytes own = session::readVersionText({}, error);
  if (own.empty() || own == kFileNameErrorText) return;
  const Bytes ownName = win::ownExeName();
  const Bytes folder = win::runFolder();
  const std::vector<Bytes> names = findFiles(folder, "*.exe");
  if (names.size() < 2) return;
  for (const Bytes& name : names) {
    if (name != ownName) {
      Bytes otherError(kFileNameErrorText);
      const Bytes other = session::readVersionText(folder + "\\" + name, otherError);
      if (!other.empty() && other != kFileNameErrorText && isOlderVersion(other, own) &&
          win::askOkCancel(oldCopyQuestion(ownName, name), "是否删除旧版本程序")) {
        DeleteFileW(win::toWide(folder + "\\" + name).c_str());  // a failure is not reported
      }
    }
    processPendingWindowEvents();
  }
}

}  // namespace molan::update

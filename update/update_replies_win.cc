// The two reply handlers of the update check. They run on the network thread,
// one reply at a time; window changes go through the window thread.
#include <windows.h>

#include "update/download_guard.h"
#include "base/folders_win.h"
#include "base/gbk_win.h"
#include "base/message_box_win.h"
#include "update/update_check_win.h"
#include "update/update_parts_win.h"
#include "update/update_reply.h"
#include "update/update_window_win.h"
#include "session/version_identity_win.h"
#include "base/win_handles.h"
#include "link/reply_mailbox.h"
#include "shell/main_window_win.h"

namespace molan::update {
namespace {

constexpr BytesView kBusyMessage = "服务器网络繁忙，请稍后重试";

// The transfer being received; touched by the network thread alone.
DownloadGuard& transfer() {
  static DownloadGuard guard;
  return guard;
}

[[noreturn]] void failUpdate() {
  win::showMessage("软件更新出错", "错误", win::MessageIcon::Error);
  detail::endProgram();
}

std::wstring clientFilePath(BytesView name) { return win::toWide(win::runFolder() + "\\" + Bytes(name)); }

// Foreground and top-most, then not top-most again; neither moved nor sized.
void bringMainWindowToFront() {
  shell::changeOwnMainWindow([](HWND main) {
    SetForegroundWindow(main);
    SetWindowPos(main, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(main, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  });
}

// Opens the announced file for appending, retrying a bounded number of times
// (another program, such as a virus scanner, may hold it for a moment).
win::UniqueFile openForAppend(const std::wstring& path) {
  for (int attempt = 0; attempt < kChunkOpenAttempts; ++attempt) {
    win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file && SetFilePointer(file.get(), 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER) return file;
    Sleep(kChunkOpenPauseMs);  // the network thread has no window events to process
  }
  return {};
}

int64_t fileLength(HANDLE file) {
  LARGE_INTEGER size{};
  return GetFileSizeEx(file, &size) ? size.QuadPart : -1;
}

void onPreparation(const Bytes& reply) {
  const Bytes name = downloadFileName(reply);
  if (!transfer().begin(name, downloadFileSize(reply), win::ownExeName())) failUpdate();
  win::UniqueFile file(CreateFileW(clientFilePath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) failUpdate();
}

void onChunk(const Bytes& reply) {
  const Bytes name = downloadFileName(reply);
  const int32_t size = downloadFileSize(reply);
  if (!transfer().active() || name != transfer().fileName()) failUpdate();
  const Bytes data = chunkBytes(reply, name);
  win::UniqueFile file = openForAppend(clientFilePath(name));
  if (!file) failUpdate();
  const int64_t before = fileLength(file.get());
  if (before < 0 || !transfer().acceptChunk(name, size, static_cast<uint64_t>(before), data.size())) failUpdate();
  DWORD written = 0;
  WriteFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
  const int64_t after = fileLength(file.get());
  file.reset();
  ShowDownloadProgress(static_cast<float>(static_cast<double>(after) / static_cast<double>(size)));
}

void onEnd(const Bytes& reply) {
  const Bytes name = downloadFileName(reply);
  if (!transfer().acceptEnd(name)) failUpdate();
  const std::wstring path = clientFilePath(name);
  int64_t length = -1;
  {
    win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) length = fileLength(file.get());
  }
  if (length != downloadFileSize(reply)) failUpdate();  // the partial file stays
  transfer().reset();
  showUpdateFinished();
  closeUpdateWindow();
  detail::setNewClientPath(win::toGbk(path));
  replyMailbox().set(kDownloadReplyName);
}

}  // namespace

void handleVersionReply(const Bytes& reply) {
  const PushedVersion pushed = readVersionReply(reply);
  if (pushed.busy) {
    win::showMessage(kBusyMessage, "提示", win::MessageIcon::Information);
    replyMailbox().set(kVersionReplyName);
    return;
  }
  Bytes ignored;
  const Bytes current = session::readVersionText({}, ignored);
  Bytes error(kFileNameErrorText);
  const Bytes own = session::readVersionText({}, error);
  bool outcome = false;
  if (updateAvailable(pushed.latest, own)) {
    if (pushed.forced) {
      if (!win::askOkCancel(forcedUpdateQuestion(current, pushed.latest), "强制更新")) detail::endProgram();
    } else if (!win::askOkCancel(optionalUpdateQuestion(current, pushed.latest), "可选更新")) {
      detail::setUpdateAccepted(false);
      replyMailbox().set(kVersionReplyName);
      bringMainWindowToFront();
      return;
    }
    outcome = true;
  } else if (detail::manualCheckRunning()) {
    win::showInfo("已经是最新版本，无需更新");
  }
  detail::setUpdateAccepted(outcome);
  replyMailbox().set(kVersionReplyName);
}

void handleDownloadReply(const Bytes& reply) {
  switch (downloadReplyKind(reply)) {
    case DownloadReplyKind::Busy:
      win::showMessage(kBusyMessage, "提示", win::MessageIcon::Information);
      replyMailbox().set(kDownloadReplyName);
      return;
    case DownloadReplyKind::Preparation: onPreparation(reply); return;
    case DownloadReplyKind::Chunk: onChunk(reply); return;
    case DownloadReplyKind::End: onEnd(reply); return;
    case DownloadReplyKind::Other: return;
  }
}

}  // namespace molan::update

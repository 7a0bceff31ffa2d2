#include "update/update_check_win.h"

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <mutex>

#include "base/gbk_win.h"
#include "base/message_box_win.h"
#include "update/update_parts_win.h"
#include "update/update_reply.h"
#include "update/update_window_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/main_window_win.h"

namespace molan::update {
namespace {

constexpr int kVersionPolls = 5000;
constexpr int kDownloadPolls = 10000;

// UpdateTrigger is written by the window thread and read by the version-reply
// handler; NewClientPath is written by the download-reply handler before it
// sets the mailbox. Both are guarded, as replies may also come late.
std::mutex gStateMutex;
Bytes gTrigger;
Bytes gNewClientPath;
std::atomic<bool> gAccepted{false};

Bytes trigger() {
  std::lock_guard<std::mutex> lock(gStateMutex);
  return gTrigger;
}
void setTrigger(BytesView value) {
  std::lock_guard<std::mutex> lock(gStateMutex);
  gTrigger = Bytes(value);
}

// The download did not happen: the user gets the main window back.
void returnToMainWindow(HWND mainWindow) {
  closeUpdateWindow();
  ShowWindow(mainWindow, SW_SHOW);
  SetForegroundWindow(mainWindow);
}

// Steps 4 to 7 of the check, once the user has accepted the update.
void downloadAndStart(HWND mainWindow) {
  DelayWithEvents(100);
  openUpdateWindow(mainWindow);
  ShowWindow(mainWindow, SW_HIDE);
  if (!ServerLink::send(buildDownloadRequest())) {
    returnToMainWindow(mainWindow);
    return;
  }
  if (!ReplyWaiter::wait(kDownloadReplyName, kDownloadPolls)) {
    win::showWarning("更新新版本客户端失败");
    replyMailbox().clear();
    returnToMainWindow(mainWindow);
    return;
  }
  replyMailbox().clear();
  ServerLink::stop();
  const Bytes path = newClientPath();
  if (!path.empty()) {
    ShellExecuteW(nullptr, L"open", win::toWide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  }
  detail::endProgram();
}

void UpdateCheck(HWND mainWindow) {
  if (!ServerLink::send(buildVersionRequest())) return;
  if (!ReplyWaiter::wait(kVersionReplyName, kVersionPolls)) {
    win::showWarning("取推送版本号未响应");
    replyMailbox().clear();
    return;
  }
  replyMailbox().clear();
  if (!updateAccepted()) return;
  downloadAndStart(mainWindow);
}

// Asked for while another request waits, the check runs once that wait has ended.
void onMenuUpdate(HWND mainWindow) {
  ReplyWaiter::request([mainWindow] { runUpdateCheck(mainWindow, kManualTrigger); });
}

}  // namespace

void runUpdateCheck(HWND mainWindow, BytesView triggerText) {
  setTrigger(triggerText);
  UpdateCheck(mainWindow);
  setTrigger({});
}

bool updateAccepted() { return gAccepted.load(); }

Bytes newClientPath() {
  std::lock_guard<std::mutex> lock(gStateMutex);
  return gNewClientPath;
}

namespace detail {
namespace {
void (*gProgramEnd)() = nullptr;
}  // namespace
void endProgram() {
  if (gProgramEnd) gProgramEnd();
  ExitProcess(0);
}
void setProgramEndForTests(void (*end)()) { gProgramEnd = end; }
bool manualCheckRunning() { return trigger() == kManualTrigger; }
void setUpdateAccepted(bool accepted) { gAccepted.store(accepted); }
void setNewClientPath(BytesView path) {
  std::lock_guard<std::mutex> lock(gStateMutex);
  gNewClientPath = Bytes(path);
}
}  // namespace detail

void registerUpdate() {
  shell::setMenuHandler(L"版本升级", onMenuUpdate);
  replyDispatch().setHandler(kVersionReplyName, handleVersionReply);
  replyDispatch().setHandler(kDownloadReplyName, handleDownloadReply);
}

}  // namespace molan::update

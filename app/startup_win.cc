#include "app/startup_win.h"

#include "account/login_window_win.h"
#include "app/network_library_win.h"
#include "base/folders_win.h"
#include "base/gbk_win.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "session/user_config.h"
#include "shell/main_window_win.h"
#include "update/old_copies_win.h"
#include "update/update_check_win.h"

namespace molan::app {
namespace {

// The log folder is made at start and kept; nothing is written into it.
Bytes& logFolderPath() {
  static Bytes path;
  return path;
}

void makeSettingsChain() {
  const Bytes root = win::appDataFolder() + "墨澜";
  const Bytes data = root + "\\墨澜客户端";
  const Bytes settings = data + "\\配置";
  win::ensureFolder(root, "19247622");
  win::ensureFolder(data, "69413432");
  win::ensureFolder(settings, "19409036");
  const Bytes config = settings + "\\配置.ini";
  win::ensureFile(config, "77071359", kUserConfigTemplate);
  setUserConfigPath(config);
}

void makeLogChain() {
  const Bytes root = win::appDataFolder() + "墨澜";
  const Bytes data = root + "\\墨澜客户端";
  win::ensureFolder(root, "94821781");
  win::ensureFolder(data, "95332397");
  win::ensureFolder(data + "\\日志", "41254370");
  logFolderPath() = data + "\\日志";
}

}  // namespace

void onMainWindowCreate(HWND mainWindow) {
  writeNetworkLibrary();
  makeSettingsChain();
  makeLogChain();
  update::cleanupOldVersions();  // before the link opens
  ServerLink::load(win::toWide(networkLibraryPath()));
  ServerLink::start();  // ends the process when the server cannot be reached
  shell::setupMainWindowShell(mainWindow);
  SetTimer(mainWindow, kStartupTimerId, 1000, nullptr);
}

void onMainWindowTimer(HWND mainWindow, UINT_PTR id) {
  if (id == kStartupTimerId) onStartupTick(mainWindow);
}

bool onMainWindowClose(HWND) {
  ServerLink::stop();
  ServerLink::unload();
  DeleteFileW(win::toWide(networkLibraryPath()).c_str());
  return true;
}

void onStartupTick(HWND mainWindow) {
  KillTimer(mainWindow, kStartupTimerId);  // fires once
  // The tick can arrive while a request started in the first second waits
  // for its reply: the start-up work then runs once that wait is over.
  ReplyWaiter::request([mainWindow] {
    update::runUpdateCheck(mainWindow, update::kStartupTrigger);
    if (isYes(readConfigValue(userConfigPath(), "自动登录"))) account::openLoginWindow(mainWindow);
  });
}

}  // namespace molan::app

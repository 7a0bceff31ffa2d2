#pragma once
// The update check: asks the server for the version it pushes, offers the
// update, downloads the new client beside this one, starts it and ends this
// process. Runs on the window thread; its reply handlers run on the network
// thread and hand every window change to the window thread.
#include <windows.h>

#include "base/bytes.h"

namespace molan::update {

// Who started the running check (UpdateTrigger).
inline constexpr BytesView kManualTrigger = "手动版本升级";
inline constexpr BytesView kStartupTrigger = "启动检查并更新";

// Registers the menu item "版本升级" and the two reply handlers. Before the
// link starts.
void registerUpdate();

// Sets UpdateTrigger, runs UpdateCheck, clears UpdateTrigger. Returns unless
// the download succeeded (then the new client is started and the process ends
// with exit code 0).
void runUpdateCheck(HWND mainWindow, BytesView trigger);

// The outcome flags, read by the window thread after it has seen the mailbox.
bool updateAccepted();
Bytes newClientPath();

// The reply handlers, for tests that feed replies without a server.
void handleVersionReply(const Bytes& reply);
void handleDownloadReply(const Bytes& reply);

// How often, and how far apart, a chunk's file is opened before the update
// is given up (about three seconds in all).
inline constexpr int kChunkOpenAttempts = 300;
inline constexpr int kChunkOpenPauseMs = 10;

}  // namespace molan::update

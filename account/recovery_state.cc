#include "account/recovery_state.h"

#include <atomic>
#include <mutex>

namespace molan {
namespace {

std::atomic<bool> gCheckPassed{false};
std::atomic<bool> gPasswordSet{false};
std::mutex gMutex;
Bytes gRecoveryAccount;  // guarded by gMutex

}  // namespace

bool securityCheckPassed() { return gCheckPassed.load(); }
void setSecurityCheckPassed(bool passed) { gCheckPassed.store(passed); }

Bytes recoveryAccount() {
  std::lock_guard lock(gMutex);
  return gRecoveryAccount;
}

void setRecoveryAccount(BytesView account) {
  std::lock_guard lock(gMutex);
  gRecoveryAccount = Bytes(account);
}

bool newPasswordSet() { return gPasswordSet.load(); }
void setNewPasswordSet(bool set) { gPasswordSet.store(set); }

}  // namespace molan

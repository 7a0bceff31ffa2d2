#include "session/login_state.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace molan {
namespace {

std::mutex gMutex;
LoginState gState;  // guarded by gMutex
std::atomic<bool> gPassed{false};
std::vector<LoginStateListener> gListeners;  // written at start only

}  // namespace

LoginState loginState() {
  std::lock_guard lock(gMutex);
  return gState;
}

void setLoginState(const LoginState& state) {
  {
    std::lock_guard lock(gMutex);
    gState = state;
  }
  for (const LoginStateListener listener : gListeners) listener(state);
}

void addLoginStateListener(LoginStateListener listener) {
  if (listener) gListeners.push_back(listener);
}

void clearLoginState() { setLoginState(LoginState{}); }

bool loginPassed() { return gPassed.load(); }
void setLoginPassed(bool passed) { gPassed.store(passed); }

}  // namespace molan

#include "server/session_registry.h"

namespace molan::server {

void SessionRegistry::open(uint64_t conn) {
  std::lock_guard lock(mutex_);
  sessions_[conn] = Session{};
}

void SessionRegistry::close(uint64_t conn) {
  std::string released;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(conn);
    if (it == sessions_.end()) return;
    released = it->second.account;
    if (!released.empty()) owners_.erase(released);
    sessions_.erase(it);
  }
  if (shared_ && !released.empty()) shared_->release(released, conn);
}

// Three steps, the shared store asked outside the lock: reserve the account
// here (so no second local connection races for it), claim it in the shared
// store, then make it the connection's account or undo the reservation.
SessionRegistry::Claim SessionRegistry::claim(uint64_t conn, const std::string& account) {
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(conn);
    if (it == sessions_.end()) return Claim::kClosed;
    const auto owner = owners_.find(account);
    if (owner != owners_.end() && owner->second != conn) return Claim::kTaken;
    if (it->second.account == account) return Claim::kClaimed;  // logged in again on the same connection
    owners_[account] = conn;
  }
  const SharedClaim shared = shared_ ? shared_->acquire(account, conn) : SharedClaim::kClaimed;
  std::string previous;
  {
    std::lock_guard lock(mutex_);
    const auto it = sessions_.find(conn);
    if (shared != SharedClaim::kClaimed || it == sessions_.end()) {
      const auto owner = owners_.find(account);
      if (owner != owners_.end() && owner->second == conn) owners_.erase(owner);
    }
    if (shared == SharedClaim::kTaken) return Claim::kTaken;
    if (shared == SharedClaim::kFailed) return Claim::kFailed;
    if (it == sessions_.end()) {
      previous = account;  // closed meanwhile: give the shared holding back
    } else {
      previous = it->second.account;
      if (!previous.empty()) owners_.erase(previous);
      it->second.account = account;
    }
  }
  if (shared_ && !previous.empty()) shared_->release(previous, conn);
  return previous == account ? Claim::kClosed : Claim::kClaimed;
}

bool SessionRegistry::isOpen(uint64_t conn) const {
  std::lock_guard lock(mutex_);
  return sessions_.count(conn) != 0;
}

std::string SessionRegistry::accountOf(uint64_t conn) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(conn);
  return it == sessions_.end() ? std::string() : it->second.account;
}

void SessionRegistry::markVerified(uint64_t conn, const std::string& account, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(conn);
  if (it == sessions_.end()) return;
  it->second.verifiedAccount = account;
  it->second.verifiedAt = now;
}

bool SessionRegistry::isVerified(uint64_t conn, const std::string& account, Clock::time_point now,
                                 Clock::duration window) const {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(conn);
  if (it == sessions_.end() || it->second.verifiedAccount.empty()) return false;
  return it->second.verifiedAccount == account && now - it->second.verifiedAt <= window;
}

void SessionRegistry::clearVerified(uint64_t conn) {
  std::lock_guard lock(mutex_);
  const auto it = sessions_.find(conn);
  if (it != sessions_.end()) it->second.verifiedAccount.clear();
}

}  // namespace molan::server

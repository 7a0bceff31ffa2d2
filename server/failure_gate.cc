#include "server/failure_gate.h"

#include <algorithm>

namespace molan::server {

bool FailureGate::open(const std::string& account, Clock::time_point now) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(account);
  return it == entries_.end() || now >= it->second.closedUntil;
}

void FailureGate::failed(const std::string& account, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  Entry& e = entries_[account];
  ++e.failures;
  const int over = e.failures - freeFailures_;
  if (over <= 0) return;
  Clock::duration wait = backoff_;
  for (int i = 1; i < over && wait < maxBackoff_; ++i) wait *= 2;
  e.closedUntil = now + std::min(wait, maxBackoff_);
}

void FailureGate::succeeded(const std::string& account) {
  std::lock_guard lock(mutex_);
  entries_.erase(account);
}

}  // namespace molan::server

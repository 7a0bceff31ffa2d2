#pragma once
// Failed attempts per account (passwords at 登录, question and answer at
// 安全验证), with back-off: after `freeFailures` failures in a row, every
// further failure closes the account's gate for `backoff`, doubling with each
// failure up to `maxBackoff`. A success clears the count. While the gate is
// closed the server does not check the secret at all, so guessing costs time
// whatever the answer. Thread-safe; the clock is passed in for tests.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace molan::server {

class FailureGate {
 public:
  using Clock = std::chrono::steady_clock;

  FailureGate(int freeFailures, Clock::duration backoff, Clock::duration maxBackoff)
      : freeFailures_(freeFailures), backoff_(backoff), maxBackoff_(maxBackoff) {}

  // False while the account's gate is closed.
  bool open(const std::string& account, Clock::time_point now) const;
  void failed(const std::string& account, Clock::time_point now);
  void succeeded(const std::string& account);

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point closedUntil{};
  };
  int freeFailures_;
  Clock::duration backoff_;
  Clock::duration maxBackoff_;
  mutable std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;  // only accounts with failures
};

}  // namespace molan::server

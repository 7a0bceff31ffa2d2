#pragma once
// Who is logged in, shared by every server of one service: an account is held
// by one connection of one server at a time. A holding lasts a limited time
// and the holding server renews it while it runs, so the accounts of a server
// that died are free again once their holding expires.
#include <cstdint>
#include <string>

namespace molan::server {

enum class SharedClaim { kClaimed, kTaken, kFailed };

class SharedSessions {
 public:
  virtual ~SharedSessions() = default;
  // Holds `account` for connection `conn` of this server unless another
  // server holds it and its holding has not expired. This server's own
  // holding is taken over (the local registry keeps one connection per account).
  virtual SharedClaim acquire(const std::string& account, uint64_t conn) = 0;
  // Lets go of `account` if connection `conn` of this server still holds it.
  virtual void release(const std::string& account, uint64_t conn) = 0;
};

}  // namespace molan::server

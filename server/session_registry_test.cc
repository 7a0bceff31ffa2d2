#include "server/session_registry.h"

#include <gtest/gtest.h>

#include <map>

namespace molan::server {
namespace {

using Claim = SessionRegistry::Claim;

TEST(SessionRegistry, OneOpenConnectionPerAccount) {
  SessionRegistry r;
  r.open(1);
  r.open(2);
  EXPECT_EQ(r.claim(1, "alice"), Claim::kClaimed);
  EXPECT_EQ(r.claim(1, "alice"), Claim::kClaimed);
  EXPECT_EQ(r.claim(2, "alice"), Claim::kTaken);
  EXPECT_EQ(r.accountOf(1), "alice");
  EXPECT_EQ(r.accountOf(2), "");
  // Switching accounts lets go of the old one.
  EXPECT_EQ(r.claim(1, "bob"), Claim::kClaimed);
  EXPECT_EQ(r.claim(2, "alice"), Claim::kClaimed);
  EXPECT_EQ(r.claim(2, "bob"), Claim::kTaken);
  EXPECT_TRUE(r.isOpen(1));
  r.close(1);
  EXPECT_FALSE(r.isOpen(1));
  EXPECT_TRUE(r.isOpen(2));
  EXPECT_EQ(r.claim(2, "bob"), Claim::kClaimed);
  EXPECT_EQ(r.claim(1, "carol"), Claim::kClosed);
  EXPECT_EQ(r.accountOf(1), "");
}

TEST(SessionRegistry, VerificationIsPerConnectionAccountAndTime) {
  SessionRegistry r;
  const auto t0 = SessionRegistry::Clock::now();
  const auto window = std::chrono::minutes(10);
  r.open(1);
  r.open(2);
  r.markVerified(1, "alice", t0);
  EXPECT_TRUE(r.isVerified(1, "alice", t0 + std::chrono::minutes(9), window));
  EXPECT_FALSE(r.isVerified(1, "alice", t0 + std::chrono::minutes(11), window));
  EXPECT_FALSE(r.isVerified(1, "bob", t0, window));
  EXPECT_FALSE(r.isVerified(2, "alice", t0, window));
  r.clearVerified(1);
  EXPECT_FALSE(r.isVerified(1, "alice", t0, window));
  r.markVerified(2, "alice", t0);
  r.close(2);
  EXPECT_FALSE(r.isVerified(2, "alice", t0, window));
}

// Another server's holdings as the shared store would keep them.
class FakeShared : public SharedSessions {
 public:
  SharedClaim acquire(const std::string& account, uint64_t conn) override {
    if (down) return SharedClaim::kFailed;
    const auto it = holders.find(account);
    if (it != holders.end() && it->second != conn && it->second >= 1000) return SharedClaim::kTaken;
    holders[account] = conn;
    return SharedClaim::kClaimed;
  }
  void release(const std::string& account, uint64_t conn) override {
    const auto it = holders.find(account);
    if (it != holders.end() && it->second == conn) holders.erase(it);
  }
  std::map<std::string, uint64_t> holders;  // connections 1000 and up belong to another server
  bool down = false;
};

TEST(SessionRegistry, SharedHoldingsFollowTheLocalOnes) {
  FakeShared shared;
  SessionRegistry r(&shared);
  r.open(1);
  r.open(2);
  shared.holders["carol"] = 1000;
  EXPECT_EQ(r.claim(1, "carol"), Claim::kTaken);  // logged in on another server
  EXPECT_EQ(r.accountOf(1), "");
  EXPECT_EQ(r.claim(1, "alice"), Claim::kClaimed);
  EXPECT_EQ(shared.holders["alice"], 1u);
  EXPECT_EQ(r.claim(2, "alice"), Claim::kTaken);  // refused here, the shared store is not even asked
  EXPECT_EQ(shared.holders["alice"], 1u);
  EXPECT_EQ(r.claim(1, "bob"), Claim::kClaimed);  // switching lets go of alice everywhere
  EXPECT_EQ(shared.holders.count("alice"), 0u);
  shared.down = true;
  EXPECT_EQ(r.claim(2, "alice"), Claim::kFailed);
  EXPECT_EQ(r.accountOf(2), "");
  shared.down = false;
  EXPECT_EQ(r.claim(2, "alice"), Claim::kClaimed);  // the failed attempt left nothing reserved
  r.close(1);
  r.close(2);
  EXPECT_EQ(shared.holders.size(), 1u);  // only the other server's carol is left
  EXPECT_EQ(r.claim(1, "dave"), Claim::kClosed);
  EXPECT_EQ(shared.holders.count("dave"), 0u);
}

}  // namespace
}  // namespace molan::server

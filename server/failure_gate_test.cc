#include "server/failure_gate.h"

#include <gtest/gtest.h>

namespace molan::server {
namespace {

using std::chrono::seconds;

TEST(FailureGate, BacksOffAfterTheFreeFailuresDoublingToTheCap) {
  FailureGate gate(3, seconds(10), seconds(35));
  const auto t0 = FailureGate::Clock::now();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(gate.open("alice", t0));
    gate.failed("alice", t0);
  }
  EXPECT_TRUE(gate.open("alice", t0));  // three free failures
  gate.failed("alice", t0);             // the fourth closes it for 10 s
  EXPECT_FALSE(gate.open("alice", t0 + seconds(9)));
  EXPECT_TRUE(gate.open("alice", t0 + seconds(10)));
  EXPECT_TRUE(gate.open("bob", t0));  // per account
  gate.failed("alice", t0 + seconds(10));  // then 20 s
  EXPECT_FALSE(gate.open("alice", t0 + seconds(29)));
  EXPECT_TRUE(gate.open("alice", t0 + seconds(30)));
  gate.failed("alice", t0 + seconds(30));  // 40 s capped at 35
  EXPECT_FALSE(gate.open("alice", t0 + seconds(64)));
  EXPECT_TRUE(gate.open("alice", t0 + seconds(65)));
}

TEST(FailureGate, SuccessClearsTheCount) {
  FailureGate gate(1, seconds(10), seconds(60));
  const auto t0 = FailureGate::Clock::now();
  gate.failed("alice", t0);
  gate.succeeded("alice");
  gate.failed("alice", t0);
  EXPECT_TRUE(gate.open("alice", t0));  // the first failure after a success is free again
  gate.failed("alice", t0);
  EXPECT_FALSE(gate.open("alice", t0));
}

}  // namespace
}  // namespace molan::server

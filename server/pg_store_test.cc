// What only a shared database must keep: several servers (here several
// PgStore objects, each with its own connections, as separate servers have)
// charging, registering and logging in at once on one database.
#include "server/pg_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "server/testing/pg_database.h"

namespace molan::server {
namespace {

class PgServers : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    database_ = testing::freshPgDatabase(&error);
    ASSERT_FALSE(database_.empty()) << error;
  }
  std::unique_ptr<PgStore> server(int connections = 4, std::chrono::seconds ttl = std::chrono::seconds(60)) {
    std::string error;
    auto s = PgStore::open({database_, connections, ttl, ""}, &error);
    EXPECT_TRUE(s) << error;
    return s;
  }
  static AccountRecord account(const std::string& name, int64_t balance, const std::string& machine) {
    return {name, "$argon2id$p", "问题", "$argon2id$a", balance, machine, 1};
  }
  // Runs `work(server, thread)` on `threads` threads spread over the servers.
  template <typename Work>
  static void inParallel(std::vector<std::unique_ptr<PgStore>>& servers, int threads, Work work) {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) pool.emplace_back([&, t] { work(*servers[t % servers.size()], t); });
    for (auto& t : pool) t.join();
  }
  std::string database_;
};

TEST_F(PgServers, ServersStartingTogetherMigrateOnce) {
  std::vector<std::thread> starts;
  std::atomic<int> opened{0};
  for (int i = 0; i < 4; ++i) starts.emplace_back([&] { opened += server(1) ? 1 : 0; });
  for (auto& t : starts) t.join();
  EXPECT_EQ(opened, 4);
  auto again = server(1);  // an up-to-date schema is left as it is
  ASSERT_TRUE(again);
  EXPECT_EQ(again->create(account("alice123", 5, "M1"), 3, {}), CreateResult::kCreated);
}

TEST_F(PgServers, ConcurrentChargesNeverOverspend) {
  std::vector<std::unique_ptr<PgStore>> servers;
  for (int i = 0; i < 3; ++i) servers.push_back(server());
  ASSERT_EQ(servers[0]->create(account("rich0001", 100, "M1"), 9, {}), CreateResult::kCreated);
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(servers[0]->create(account("free000" + std::to_string(i), 0, "F" + std::to_string(i)), 9, {}),
              CreateResult::kCreated);
  }
  // The balance: 100 at 3 a recognition pays for exactly 33.
  std::atomic<int> charged{0}, shortOf{0};
  inParallel(servers, 12, [&](PgStore& s, int) {
    for (int i = 0; i < 5; ++i) {
      const ChargeResult r = s.charge("rich0001", "2026-01-01", {0, 0, 3});
      (r == ChargeResult::kCharged ? charged : shortOf) += r == ChargeResult::kCharged || r == ChargeResult::kShort;
    }
  });
  EXPECT_EQ(charged, 33);
  EXPECT_EQ(shortOf, 60 - 33);
  EXPECT_EQ(servers[1]->lookup("rich0001").account.balance, 1);
  // The allowances: 2 per account, 7 for everybody; nobody has a balance.
  std::atomic<int> free{0}, refused{0};
  inParallel(servers, 12, [&](PgStore& s, int t) {
    for (int i = 0; i < 4; ++i) {
      const ChargeResult r = s.charge("free000" + std::to_string((t + i) % 6), "2026-01-01", {2, 7, 1});
      (r == ChargeResult::kFree ? free : refused) += r == ChargeResult::kFree || r == ChargeResult::kShort;
    }
  });
  EXPECT_EQ(free, 7);
  EXPECT_EQ(refused, 48 - 7);
}

TEST_F(PgServers, ConcurrentRegistrationsKeepTheLimits) {
  std::vector<std::unique_ptr<PgStore>> servers;
  for (int i = 0; i < 3; ++i) servers.push_back(server());
  std::atomic<int> sameMachine{0}, sameAddress{0}, sameName{0};
  inParallel(servers, 12, [&](PgStore& s, int t) {
    const std::string n = std::to_string(t);
    if (s.create(account("mach" + n + "xxxx", 5, "ONE"), 3, {}) == CreateResult::kCreated) ++sameMachine;
    if (s.create(account("addr" + n + "xxxx", 5, "A" + n), 9, {"10.0.0.9", "2026-01-01", 5}) ==
        CreateResult::kCreated) {
      ++sameAddress;
    }
    if (s.create(account("samename", 5, "S" + n), 9, {}) == CreateResult::kCreated) ++sameName;
  });
  EXPECT_EQ(sameMachine, 3);
  EXPECT_EQ(sameAddress, 5);
  EXPECT_EQ(sameName, 1);
  EXPECT_EQ(servers[0]->countByMachine("ONE"), 3);
}

TEST_F(PgServers, OneHolderPerAccountAcrossServers) {
  auto a = server(), b = server();
  EXPECT_EQ(a->acquire("alice123", 1), SharedClaim::kClaimed);
  EXPECT_EQ(b->acquire("alice123", 1), SharedClaim::kTaken);
  EXPECT_EQ(a->acquire("alice123", 2), SharedClaim::kClaimed);  // this server's own: handed over
  b->release("alice123", 1);  // not b's: nothing happens
  a->release("alice123", 1);  // connection 1 no longer holds it
  b->flushReleases();
  a->flushReleases();
  EXPECT_EQ(b->acquire("alice123", 7), SharedClaim::kTaken);
  a->release("alice123", 2);
  a.reset();  // stopping carries out the queued releases
  EXPECT_EQ(b->acquire("alice123", 7), SharedClaim::kClaimed);
}

TEST_F(PgServers, HoldingsOfAStoppedServerExpireWhileALiveOneRenewsItsOwn) {
  auto other = server();
  auto live = server(2, std::chrono::seconds(1));
  auto dying = server(2, std::chrono::seconds(1));
  ASSERT_EQ(live->acquire("livelive", 1), SharedClaim::kClaimed);
  ASSERT_EQ(dying->acquire("deadbeef", 1), SharedClaim::kClaimed);
  dying.reset();  // stops renewing, as a killed server would
  EXPECT_EQ(other->acquire("deadbeef", 1), SharedClaim::kTaken);
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(other->acquire("deadbeef", 1), SharedClaim::kClaimed);
  EXPECT_EQ(other->acquire("livelive", 1), SharedClaim::kTaken);
}

}  // namespace
}  // namespace molan::server

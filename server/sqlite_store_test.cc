#include "server/sqlite_store.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "server/testing/server_process.h"

namespace molan::server {
namespace {

class SqliteStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::makeTempDir();
    std::string error;
    store_ = SqliteStore::open(dir_ + "/t.db", &error);
    ASSERT_TRUE(store_) << error;
  }
  void TearDown() override {
    store_.reset();
    std::filesystem::remove_all(dir_);
  }
  AccountRecord account(const std::string& name, int64_t balance, const std::string& machine = "M1") {
    return {name, "$argon2id$p", "问题", "$argon2id$a", balance, machine, 1};
  }
  std::string dir_;
  std::unique_ptr<SqliteStore> store_;
};

// Holds every file this process writes to its current size, so the next
// COMMIT cannot append to the WAL (write fails with EFBIG: SQLITE_FULL).
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

TEST_F(SqliteStoreTest, FailedCommitsAreRolledBackAndReportedAsFailures) {
  ASSERT_EQ(store_->create(account("alice123", 50), 3, {}), CreateResult::kCreated);
  const auto walSize = std::filesystem::file_size(dir_ + "/t.db-wal");
  const ChargeRule paid{0, 0, 4};
  {
    FileSizeCap cap(walSize);
    EXPECT_EQ(store_->create(account("bob12345", 50), 3, {}), CreateResult::kFailed);
    EXPECT_EQ(store_->charge("alice123", "2026-01-01", paid), ChargeResult::kFailed);
  }
  // Nothing of the failed writes is left behind, and later writes are
  // committed: another connection sees them.
  ASSERT_EQ(store_->create(account("carol123", 50), 3, {}), CreateResult::kCreated);
  EXPECT_EQ(store_->charge("alice123", "2026-01-01", paid), ChargeResult::kCharged);
  EXPECT_EQ(store_->topUp("alice123", 10), 56);
  std::string error;
  auto other = SqliteStore::open(dir_ + "/t.db", &error);
  ASSERT_TRUE(other) << error;
  EXPECT_EQ(other->lookup("bob12345").status, LookupStatus::kMissing);
  EXPECT_EQ(other->lookup("carol123").status, LookupStatus::kFound);
  EXPECT_EQ(other->lookup("alice123").account.balance, 56);
}

}  // namespace
}  // namespace molan::server

#pragma once
// AccountStore and SharedSessions on PostgreSQL, shared by every server of a
// service. A small pool of connections serves the calling threads; each
// write is one transaction, and the rules that must hold across servers take
// row or advisory locks inside it (see pg_store.cc). The schema is created or
// brought up to date when the store opens, safely when servers start together.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/account_store.h"
#include "server/shared_sessions.h"

struct pg_conn;

namespace molan::server {

struct PgOptions {
  std::string conninfo;          // libpq connection string
  int connections = 4;           // pool size
  std::chrono::seconds sessionTtl{60};  // a holding's life; renewed every third of it
  std::string serverId;          // unique per running server; empty: a random one
};

class PgStore final : public AccountStore, public SharedSessions {
 public:
  static std::unique_ptr<PgStore> open(const PgOptions& options, std::string* error);
  ~PgStore() override;
  PgStore(const PgStore&) = delete;
  PgStore& operator=(const PgStore&) = delete;

  Lookup lookup(const std::string& name) override;
  CreateResult create(const AccountRecord& account, int machineLimit, const RegistrationSource& source) override;
  int64_t countByMachine(const std::string& machineCode) override;
  bool setPasswordHash(const std::string& name, const std::string& hash) override;
  std::optional<int64_t> topUp(const std::string& name, int64_t amount) override;
  ChargeResult previewCharge(const std::string& name, const std::string& day, const ChargeRule& rule) override;
  ChargeResult charge(const std::string& name, const std::string& day, const ChargeRule& rule) override;
  bool addFeedback(const std::string& account, int64_t time, BytesView text) override;
  int64_t countFeedbackSince(const std::string& account, int64_t since) override;
  std::vector<AccountRecord> listAccounts() override;
  std::vector<FeedbackRecord> listFeedback() override;
  bool publishRelease(const ReleaseRecord& release) override;
  std::optional<ReleaseRecord> currentRelease() override;

  SharedClaim acquire(const std::string& account, uint64_t conn) override;
  // Queued for the background thread: the event loop calls this when a
  // connection closes and must not wait for the database.
  void release(const std::string& account, uint64_t conn) override;
  // Carries out the queued releases now (the background thread does it at once).
  void flushReleases();
  // Renews every holding of this server now (the renewal thread does it on its own).
  bool renewSessions();
  const std::string& serverId() const { return options_.serverId; }

 private:
  // A pooled connection, returned (and reset when broken) on destruction.
  class Conn {
   public:
    Conn(PgStore& store, pg_conn* c) : store_(store), c_(c) {}
    ~Conn() { store_.giveBack(c_); }
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;
    pg_conn* get() const { return c_; }

   private:
    PgStore& store_;
    pg_conn* c_;
  };
  explicit PgStore(PgOptions options) : options_(std::move(options)) {}
  Conn take();
  void giveBack(pg_conn* c);
  void renewLoop();
  ChargeResult chargeIn(pg_conn* c, const std::string& name, const std::string& day, const ChargeRule& rule,
                        bool apply);
  CreateResult createIn(pg_conn* c, const AccountRecord& a, int machineLimit, const RegistrationSource& source);

  PgOptions options_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<pg_conn*> all_;
  std::vector<pg_conn*> idle_;
  bool stopping_ = false;
  std::vector<std::pair<std::string, uint64_t>> releases_;  // queued, under mutex_
  std::condition_variable wake_;  // stopping or releases queued
  std::thread renewer_;
};

// Creates or upgrades the tables on `conn` (idempotent, serialised between
// servers by an advisory lock); false with a message on failure.
bool migratePgSchema(pg_conn* conn, std::string* error);

}  // namespace molan::server

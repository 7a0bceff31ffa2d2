#include "server/pg_store.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <limits>

#include "server/pg_connection.h"

namespace molan::server {
namespace {

constexpr int64_t kMaxBalance = std::numeric_limits<int32_t>::max();
constexpr const char* kAccountColumns =
    "SELECT name, password_hash, question, answer_hash, balance, machine_code, created_at FROM accounts";

AccountRecord readAccount(const PgResult& r, int row) {
  return {r.text(row, 0), r.text(row, 1), r.bytes(row, 2), r.text(row, 3), r.integer(row, 4), r.text(row, 5),
          r.integer(row, 6)};
}

std::string randomId() {
  unsigned char raw[12];
  randombytes_buf(raw, sizeof raw);
  char hex[sizeof raw * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  return hex;
}

// Ends the open transaction: commits when `keep`, else rolls back.
bool finish(PGconn* c, bool keep) {
  if (keep) return pgCommit(c);
  pgCommand(c, "ROLLBACK");
  return false;
}

}  // namespace

std::unique_ptr<PgStore> PgStore::open(const PgOptions& options, std::string* error) {
  if (sodium_init() < 0) {
    if (error) *error = "libsodium does not start";
    return nullptr;
  }
  std::unique_ptr<PgStore> store(new PgStore(options));
  if (store->options_.serverId.empty()) store->options_.serverId = randomId();
  for (int i = 0; i < std::max(1, options.connections); ++i) {
    PGconn* c = PQconnectdb(options.conninfo.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
      if (error) *error = PQerrorMessage(c);
      PQfinish(c);
      return nullptr;
    }
    PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);  // "already exists, skipping" and the like
    store->all_.push_back(c);
    store->idle_.push_back(c);
  }
  if (!migratePgSchema(store->all_.front(), error)) return nullptr;
  store->renewer_ = std::thread([s = store.get()] { s->renewLoop(); });
  return store;
}

PgStore::~PgStore() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (renewer_.joinable()) renewer_.join();
  flushReleases();
  for (PGconn* c : all_) PQfinish(c);
}

PgStore::Conn PgStore::take() {
  std::unique_lock lock(mutex_);
  available_.wait(lock, [this] { return !idle_.empty(); });
  PGconn* c = idle_.back();
  idle_.pop_back();
  return Conn(*this, c);
}

// A connection the database dropped (restart, network) is re-established
// before anyone uses it again; a failed reset shows as a failed statement.
void PgStore::giveBack(PGconn* c) {
  if (PQstatus(c) == CONNECTION_BAD) PQreset(c);
  if (PQtransactionStatus(c) == PQTRANS_INERROR || PQtransactionStatus(c) == PQTRANS_INTRANS) pgCommand(c, "ROLLBACK");
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(c);
  }
  available_.notify_one();
}

Lookup PgStore::lookup(const std::string& name) {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), (std::string(kAccountColumns) + " WHERE name = $1").c_str(), {name});
  if (!r.ok()) return {LookupStatus::kFailed, {}};
  if (!r.hasRow()) return {LookupStatus::kMissing, {}};
  return {LookupStatus::kFound, readAccount(r, 0)};
}

int64_t PgStore::countByMachine(const std::string& machineCode) {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), "SELECT COUNT(*) FROM accounts WHERE machine_code = $1", {machineCode});
  return r.ok() && r.hasRow() ? r.integer(0, 0) : -1;
}

// The counts per machine code and per address are checked and raised under
// transaction-scoped advisory locks on that code and that address, so
// registrations through different servers queue on them and never both pass
// the last free place. Locks are always taken machine first, then address.
CreateResult PgStore::createIn(PGconn* c, const AccountRecord& a, int machineLimit, const RegistrationSource& source) {
  if (!a.machineCode.empty()) {
    if (!pgExec(c, "SELECT pg_advisory_xact_lock(hashtextextended('machine:' || $1, 0))", {a.machineCode}).ok()) {
      return CreateResult::kFailed;
    }
    const PgResult n = pgExec(c, "SELECT COUNT(*) FROM accounts WHERE machine_code = $1", {a.machineCode});
    if (!n.ok() || !n.hasRow()) return CreateResult::kFailed;
    if (n.integer(0, 0) >= machineLimit) return CreateResult::kLimitReached;
  }
  if (!source.address.empty()) {
    if (!pgExec(c, "SELECT pg_advisory_xact_lock(hashtextextended('address:' || $1, 0))", {source.address}).ok()) {
      return CreateResult::kFailed;
    }
    const PgResult n =
        pgExec(c, "SELECT COALESCE(SUM(count), 0) FROM registrations WHERE address = $1 AND day = $2",
               {source.address, source.day});
    if (!n.ok() || !n.hasRow()) return CreateResult::kFailed;
    if (n.integer(0, 0) >= source.limit) return CreateResult::kLimitReached;
    if (!pgExec(c,
                "INSERT INTO registrations (address, day, count) VALUES ($1, $2, 1) "
                "ON CONFLICT (address, day) DO UPDATE SET count = registrations.count + 1",
                {source.address, source.day})
             .ok()) {
      return CreateResult::kFailed;
    }
  }
  const PgResult r = pgExec(c,
                            "INSERT INTO accounts (name, password_hash, question, answer_hash, balance, machine_code, "
                            "created_at) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                            {a.name, a.passwordHash, PgParam::binary(a.question), a.answerHash, a.balance,
                             a.machineCode, a.createdAt});
  if (r.ok()) return CreateResult::kCreated;
  return r.state() == "23505" ? CreateResult::kTaken : CreateResult::kFailed;  // unique_violation
}

CreateResult PgStore::create(const AccountRecord& a, int machineLimit, const RegistrationSource& source) {
  const Conn c = take();
  if (!pgCommand(c.get(), "BEGIN")) return CreateResult::kFailed;
  const CreateResult r = createIn(c.get(), a, machineLimit, source);
  const bool committed = finish(c.get(), r == CreateResult::kCreated);
  if (r == CreateResult::kCreated && !committed) return CreateResult::kFailed;
  return r;
}

bool PgStore::setPasswordHash(const std::string& name, const std::string& hash) {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), "UPDATE accounts SET password_hash = $1 WHERE name = $2", {hash, name});
  return r.ok() && r.affected() == 1;
}

std::optional<int64_t> PgStore::topUp(const std::string& name, int64_t amount) {
  const Conn c = take();
  const PgResult r = pgExec(c.get(),
                            "UPDATE accounts SET balance = balance + $1 WHERE name = $2 "
                            "AND balance + $1 BETWEEN 0 AND $3 RETURNING balance",
                            {amount, name, kMaxBalance});
  if (!r.ok() || !r.hasRow()) return std::nullopt;
  return r.integer(0, 0);
}

// The charge of one account runs under that account's row lock (FOR UPDATE),
// so charges of one account through any servers follow one another; the
// day's public counter row is locked too, but only when the personal
// allowance still leaves a free recognition possible. Locks are always taken
// account first, then the public counter, so two charges never deadlock.
ChargeResult PgStore::chargeIn(PGconn* c, const std::string& name, const std::string& day, const ChargeRule& rule,
                               bool apply) {
  const char* lockSuffix = apply ? " FOR UPDATE" : "";
  const PgResult account = pgExec(c, (std::string("SELECT balance FROM accounts WHERE name = $1") + lockSuffix).c_str(),
                                  {name});
  if (!account.ok() || !account.hasRow()) return ChargeResult::kFailed;
  const int64_t balance = account.integer(0, 0);
  const PgResult personal = pgExec(c, "SELECT count FROM free_use WHERE account = $1 AND day = $2", {name, day});
  if (!personal.ok()) return ChargeResult::kFailed;
  const int64_t personalUsed = personal.hasRow() ? personal.integer(0, 0) : 0;
  int64_t publicUsed = 0;
  if (personalUsed < rule.personalFree) {
    if (apply && !pgExec(c, "INSERT INTO public_use (day, count) VALUES ($1, 0) ON CONFLICT (day) DO NOTHING", {day})
                      .ok()) {
      return ChargeResult::kFailed;
    }
    const PgResult pub =
        pgExec(c, (std::string("SELECT count FROM public_use WHERE day = $1") + lockSuffix).c_str(), {day});
    if (!pub.ok()) return ChargeResult::kFailed;
    publicUsed = pub.hasRow() ? pub.integer(0, 0) : 0;
  }
  const ChargeResult result = decideCharge(personalUsed, publicUsed, balance, rule);
  if (!apply) return result;
  if (result == ChargeResult::kFree) {
    const PgResult f = pgExec(c,
                              "INSERT INTO free_use (account, day, count) VALUES ($1, $2, 1) "
                              "ON CONFLICT (account, day) DO UPDATE SET count = free_use.count + 1",
                              {name, day});
    const PgResult p = pgExec(c, "UPDATE public_use SET count = count + 1 WHERE day = $1", {day});
    if (!f.ok() || !p.ok() || p.affected() != 1) return ChargeResult::kFailed;
  } else if (result == ChargeResult::kCharged) {
    const PgResult u =
        pgExec(c, "UPDATE accounts SET balance = balance - $1 WHERE name = $2 AND balance >= $1", {rule.cost, name});
    if (!u.ok() || u.affected() != 1) return ChargeResult::kFailed;
  }
  return result;
}

ChargeResult PgStore::previewCharge(const std::string& name, const std::string& day, const ChargeRule& rule) {
  const Conn c = take();
  return chargeIn(c.get(), name, day, rule, false);
}

ChargeResult PgStore::charge(const std::string& name, const std::string& day, const ChargeRule& rule) {
  const Conn c = take();
  if (!pgCommand(c.get(), "BEGIN")) return ChargeResult::kFailed;
  const ChargeResult result = chargeIn(c.get(), name, day, rule, true);
  const bool keep = result == ChargeResult::kFree || result == ChargeResult::kCharged;
  if (!finish(c.get(), keep)) return keep ? ChargeResult::kFailed : result;
  return result;
}

bool PgStore::addFeedback(const std::string& account, int64_t time, BytesView text) {
  const Conn c = take();
  return pgExec(c.get(), "INSERT INTO feedback (time, account, text) VALUES ($1, $2, $3)",
                {time, account, PgParam::binary(text)})
      .ok();
}

int64_t PgStore::countFeedbackSince(const std::string& account, int64_t since) {
  const Conn c = take();
  const PgResult r =
      pgExec(c.get(), "SELECT COUNT(*) FROM feedback WHERE account = $1 AND time >= $2", {account, since});
  return r.ok() && r.hasRow() ? r.integer(0, 0) : -1;
}

std::vector<AccountRecord> PgStore::listAccounts() {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), (std::string(kAccountColumns) + " ORDER BY name").c_str());
  std::vector<AccountRecord> out;
  for (int i = 0; r.ok() && i < r.rows(); ++i) out.push_back(readAccount(r, i));
  return out;
}

std::vector<FeedbackRecord> PgStore::listFeedback() {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), "SELECT id, time, account, text FROM feedback ORDER BY id");
  std::vector<FeedbackRecord> out;
  for (int i = 0; r.ok() && i < r.rows(); ++i) {
    out.push_back({r.integer(i, 0), r.integer(i, 1), r.text(i, 2), r.bytes(i, 3)});
  }
  return out;
}

bool PgStore::publishRelease(const ReleaseRecord& rel) {
  const Conn c = take();
  return pgExec(c.get(), "INSERT INTO releases (version, forced, file_name, path) VALUES ($1, $2, $3, $4)",
                {rel.version, rel.forced ? "true" : "false", rel.fileName, rel.path})
      .ok();
}

std::optional<ReleaseRecord> PgStore::currentRelease() {
  const Conn c = take();
  const PgResult r = pgExec(c.get(), "SELECT version, forced, file_name, path FROM releases ORDER BY id DESC LIMIT 1");
  if (!r.ok() || !r.hasRow()) return std::nullopt;
  return ReleaseRecord{r.text(0, 0), r.text(0, 1) == "t", r.text(0, 2), r.text(0, 3)};
}

// The database's clock decides expiry, so the servers' clocks need not agree.
SharedClaim PgStore::acquire(const std::string& account, uint64_t conn) {
  const Conn c = take();
  const PgResult r = pgExec(c.get(),
                            "INSERT INTO sessions (account, server, conn, expires_at) "
                            "VALUES ($1, $2, $3, now() + make_interval(secs => $4)) "
                            "ON CONFLICT (account) DO UPDATE SET server = EXCLUDED.server, conn = EXCLUDED.conn, "
                            "expires_at = EXCLUDED.expires_at "
                            "WHERE sessions.expires_at < now() OR sessions.server = EXCLUDED.server RETURNING 1",
                            {account, options_.serverId, static_cast<int64_t>(conn),
                             static_cast<int64_t>(options_.sessionTtl.count())});
  if (!r.ok()) return SharedClaim::kFailed;
  return r.hasRow() ? SharedClaim::kClaimed : SharedClaim::kTaken;
}

void PgStore::release(const std::string& account, uint64_t conn) {
  {
    std::lock_guard lock(mutex_);
    releases_.emplace_back(account, conn);
  }
  wake_.notify_all();
}

// A release deletes the row only while it still names this server and
// connection, so one carried out late never frees a newer login.
void PgStore::flushReleases() {
  std::vector<std::pair<std::string, uint64_t>> pending;
  {
    std::lock_guard lock(mutex_);
    pending.swap(releases_);
  }
  if (pending.empty()) return;
  const Conn c = take();
  for (const auto& [account, conn] : pending) {
    pgExec(c.get(), "DELETE FROM sessions WHERE account = $1 AND server = $2 AND conn = $3",
           {account, options_.serverId, static_cast<int64_t>(conn)});
  }
}

bool PgStore::renewSessions() {
  const Conn c = take();
  return pgExec(c.get(), "UPDATE sessions SET expires_at = now() + make_interval(secs => $1) WHERE server = $2",
                {static_cast<int64_t>(options_.sessionTtl.count()), options_.serverId})
      .ok();
}

void PgStore::renewLoop() {
  const auto period = std::max<std::chrono::milliseconds>(options_.sessionTtl / 3, std::chrono::milliseconds(200));
  auto nextRenewal = std::chrono::steady_clock::now() + period;
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_until(lock, nextRenewal, [this] { return stopping_ || !releases_.empty(); });
    if (stopping_) break;
    lock.unlock();
    flushReleases();
    if (std::chrono::steady_clock::now() >= nextRenewal) {
      renewSessions();
      nextRenewal = std::chrono::steady_clock::now() + period;
    }
    lock.lock();
  }
}

}  // namespace molan::server

// The PostgreSQL schema as numbered steps. A server applies the steps past the
// recorded version in one transaction under an advisory lock, so servers that
// start together neither race nor apply a step twice. Steps are only ever
// appended.
#include <libpq-fe.h>

#include <string>

#include "server/pg_connection.h"
#include "server/pg_store.h"

namespace molan::server {
namespace {

constexpr const char* kSteps[] = {
    // 1: the same tables as the SQLite file.
    R"sql(
CREATE TABLE accounts (
  name TEXT PRIMARY KEY,
  password_hash TEXT NOT NULL,
  question BYTEA NOT NULL,
  answer_hash TEXT NOT NULL,
  balance BIGINT NOT NULL CHECK (balance >= 0),
  machine_code TEXT NOT NULL,
  created_at BIGINT NOT NULL);
CREATE INDEX accounts_by_machine ON accounts(machine_code);
CREATE TABLE free_use (account TEXT NOT NULL, day TEXT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (account, day));
CREATE TABLE public_use (day TEXT PRIMARY KEY, count BIGINT NOT NULL);
CREATE TABLE registrations (address TEXT NOT NULL, day TEXT NOT NULL, count BIGINT NOT NULL, PRIMARY KEY (address, day));
CREATE TABLE feedback (id BIGSERIAL PRIMARY KEY, time BIGINT NOT NULL, account TEXT NOT NULL, text BYTEA NOT NULL);
CREATE INDEX feedback_by_account ON feedback(account, time);
CREATE TABLE releases (
  id BIGSERIAL PRIMARY KEY, version TEXT NOT NULL, forced BOOLEAN NOT NULL, file_name TEXT NOT NULL, path TEXT NOT NULL);
)sql",
    // 2: who is logged in where, with the time each holding expires.
    R"sql(
CREATE TABLE sessions (
  account TEXT PRIMARY KEY, server TEXT NOT NULL, conn BIGINT NOT NULL, expires_at TIMESTAMPTZ NOT NULL);
CREATE INDEX sessions_by_server ON sessions(server);
)sql",
};

constexpr int64_t kSchemaLock = 0x6d6f6c616e;  // "molan"

}  // namespace

bool migratePgSchema(PGconn* c, std::string* error) {
  auto fail = [&](const char* what) {
    if (error) *error = std::string(what) + ": " + PQerrorMessage(c);
    if (PQtransactionStatus(c) != PQTRANS_IDLE) pgCommand(c, "ROLLBACK");
    return false;
  };
  if (!pgCommand(c, "BEGIN")) return fail("BEGIN");
  if (!pgExec(c, "SELECT pg_advisory_xact_lock($1)", {kSchemaLock}).ok()) return fail("schema lock");
  if (!pgCommand(c, "CREATE TABLE IF NOT EXISTS schema_version (version INT NOT NULL)")) return fail("schema_version");
  const PgResult v = pgExec(c, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
  if (!v.ok() || !v.hasRow()) return fail("schema_version");
  const int64_t current = v.integer(0, 0);
  const int64_t steps = static_cast<int64_t>(std::size(kSteps));
  for (int64_t i = current; i < steps; ++i) {
    if (!pgCommand(c, kSteps[i])) return fail(("schema step " + std::to_string(i + 1)).c_str());
  }
  if (current < steps) {
    if (!pgCommand(c, "DELETE FROM schema_version") ||
        !pgExec(c, "INSERT INTO schema_version (version) VALUES ($1)", {steps}).ok()) {
      return fail("schema_version");
    }
  }
  if (!pgCommit(c)) return fail("COMMIT");
  return true;
}

}  // namespace molan::server

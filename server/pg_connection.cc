#include "server/pg_connection.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace molan::server {

bool PgResult::ok() const {
  if (!r_) return false;
  const ExecStatusType s = PQresultStatus(r_.get());
  return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

std::string PgResult::text(int row, int col) const {
  return std::string(PQgetvalue(r_.get(), row, col), static_cast<size_t>(PQgetlength(r_.get(), row, col)));
}

int64_t PgResult::integer(int row, int col) const { return std::strtoll(PQgetvalue(r_.get(), row, col), nullptr, 10); }

Bytes PgResult::bytes(int row, int col) const {
  size_t length = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_.get(), row, col)), &length);
  if (!raw) return Bytes();
  Bytes out(reinterpret_cast<const char*>(raw), length);
  PQfreemem(raw);
  return out;
}

int64_t PgResult::affected() const { return r_ ? std::strtoll(PQcmdTuples(r_.get()), nullptr, 10) : 0; }

std::string PgResult::state() const {
  if (!r_) return "08000";  // no result at all: the connection is gone
  const char* s = PQresultErrorField(r_.get(), PG_DIAG_SQLSTATE);
  return s ? s : "";
}

PgResult pgExec(PGconn* conn, const char* sql, std::initializer_list<PgParam> params) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const auto& p : params) {
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.isBinary ? 1 : 0);
  }
  return PgResult(PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(),
                               formats.data(), 0));
}

// PQexec: `sql` may hold several statements (the schema steps).
bool pgCommand(PGconn* conn, const char* sql) { return PgResult(PQexec(conn, sql)).ok(); }

bool pgCommit(PGconn* conn) {
  PGresult* r = PQexec(conn, "COMMIT");
  const bool committed = r && PQresultStatus(r) == PGRES_COMMAND_OK && std::strcmp(PQcmdStatus(r), "COMMIT") == 0;
  PQclear(r);
  // A COMMIT that failed outright leaves the transaction open: end it.
  if (!committed && PQtransactionStatus(conn) != PQTRANS_IDLE) pgCommand(conn, "ROLLBACK");
  return committed;
}

}  // namespace molan::server

#pragma once
// Thin RAII over libpq: a result that clears itself, and a statement runner
// with bound parameters (never text pasted into SQL). Values travel as text,
// byte strings (bytea) in binary; results come back as text.
#include <libpq-fe.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "base/bytes.h"

namespace molan::server {

struct PgResultFree {
  void operator()(PGresult* r) const { PQclear(r); }
};

class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  // The statement ran (with or without rows).
  bool ok() const;
  bool hasRow() const { return rows() > 0; }
  int rows() const { return r_ ? PQntuples(r_.get()) : 0; }
  // Rows an INSERT, UPDATE or DELETE changed.
  int64_t affected() const;
  std::string text(int row, int col) const;
  int64_t integer(int row, int col) const;
  Bytes bytes(int row, int col) const;  // a bytea column
  // The five-character SQLSTATE of a failed statement, empty otherwise.
  std::string state() const;

 private:
  std::unique_ptr<PGresult, PgResultFree> r_;
};

// One parameter: text, or raw bytes sent in binary (for bytea).
struct PgParam {
  PgParam(const std::string& v) : value(v) {}  // NOLINT: implicit on purpose
  PgParam(const char* v) : value(v) {}         // NOLINT
  PgParam(int64_t v) : value(std::to_string(v)) {}  // NOLINT
  PgParam(int v) : value(std::to_string(v)) {}      // NOLINT
  static PgParam binary(BytesView bytes) {
    PgParam p{std::string(bytes)};
    p.isBinary = true;
    return p;
  }
  std::string value;
  bool isBinary = false;
};

PgResult pgExec(PGconn* conn, const char* sql, std::initializer_list<PgParam> params = {});
// Runs a statement without parameters; true when it succeeded.
bool pgCommand(PGconn* conn, const char* sql);
// COMMIT; true only when the transaction was really committed (a COMMIT of a
// failed transaction reports success but rolls back).
bool pgCommit(PGconn* conn);

}  // namespace molan::server

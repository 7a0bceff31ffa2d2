#include "server/testing/pg_database.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace molan::server::testing {

std::string pgCluster() {
  const char* c = std::getenv("MOLAN_TEST_DATABASE");
  return c ? c : "";
}

bool serversUsePostgres() {
  const char* s = std::getenv("MOLAN_TEST_STORE");
  return s && std::strcmp(s, "postgres") == 0;
}

std::string freshPgDatabase(std::string* error) {
  static std::atomic<int> counter{0};
  const std::string cluster = pgCluster();
  if (cluster.empty()) {
    if (error) *error = "MOLAN_TEST_DATABASE is not set (run under server/cluster/pg_temp.sh run)";
    return {};
  }
  // Names are plain identifiers made here from numbers, never from input.
  const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  PGconn* c = PQconnectdb(cluster.c_str());
  PGresult* r = PQstatus(c) == CONNECTION_OK ? PQexec(c, ("CREATE DATABASE " + name).c_str()) : nullptr;
  const bool ok = r && PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok && error) *error = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  // A later keyword overrides an earlier one in a libpq connection string.
  return ok ? cluster + " dbname=" + name : std::string();
}

}  // namespace molan::server::testing

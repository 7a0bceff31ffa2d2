#pragma once
// Fresh PostgreSQL databases for tests. The test command starts a throw-away
// cluster (server/cluster/pg_temp.sh run ...) and names it in
// MOLAN_TEST_DATABASE; every call here creates a new, empty database in it.
#include <string>

namespace molan::server::testing {

// The cluster's connection string, empty when no cluster was started.
std::string pgCluster();
// The connection string of a new empty database; empty (with a message in
// `error`) when there is no cluster or the database cannot be created.
std::string freshPgDatabase(std::string* error = nullptr);
// True when MOLAN_TEST_STORE=postgres: protocol tests run their servers on PostgreSQL.
bool serversUsePostgres();

}  // namespace molan::server::testing

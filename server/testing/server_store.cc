#include "server/testing/server_store.h"

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace molan::server::testing {

std::unique_ptr<AccountStore> openServerStore(const ServerProcess& server, std::string* error) {
  if (!server.database().empty()) return PgStore::open({server.database(), 1, std::chrono::seconds(60), ""}, error);
  return SqliteStore::open(server.dataDir() + "/molan.db", error);
}

}  // namespace molan::server::testing

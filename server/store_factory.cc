#include "server/store_factory.h"

#include <filesystem>

#include "server/pg_store.h"
#include "server/sqlite_store.h"

namespace molan::server {

OpenedStore openStore(const ServerConfig& config, std::string* error) {
  OpenedStore out;
  if (config.store == "postgres") {
    if (config.database.empty()) {
      if (error) *error = "store = postgres needs the database connection string (database = ...)";
      return out;
    }
    PgOptions options;
    options.conninfo = config.database;
    options.connections = config.databaseConnections;
    options.sessionTtl = std::chrono::seconds(config.sessionSeconds);
    auto pg = PgStore::open(options, error);
    if (!pg) return out;
    out.sessions = pg.get();
    out.store = std::move(pg);
    return out;
  }
  out.store = SqliteStore::open((std::filesystem::path(config.dataDir) / "molan.db").string(), error);
  return out;
}

}  // namespace molan::server

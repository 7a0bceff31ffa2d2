#pragma once
// Opens the store the configuration names: the SQLite file in the data folder
// (one server alone), or the PostgreSQL database several servers share, which
// then also holds who is logged in where.
#include <memory>
#include <string>

#include "server/account_store.h"
#include "server/config.h"
#include "server/shared_sessions.h"

namespace molan::server {

struct OpenedStore {
  std::unique_ptr<AccountStore> store;  // null on failure
  SharedSessions* sessions = nullptr;   // owned by `store`; null for SQLite
};

OpenedStore openStore(const ServerConfig& config, std::string* error);

}  // namespace molan::server

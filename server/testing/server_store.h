#pragma once
// The store a test server keeps its accounts in, opened beside the server:
// its SQLite file, or its PostgreSQL database when the servers run on one.
#include <memory>
#include <string>

#include "server/account_store.h"
#include "server/testing/server_process.h"

namespace molan::server::testing {

std::unique_ptr<AccountStore> openServerStore(const ServerProcess& server, std::string* error);

}  // namespace molan::server::testing

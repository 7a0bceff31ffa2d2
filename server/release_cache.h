#pragma once
// The client release the server pushes, read from disk once per release: the
// last one published with `admin publish`, else the configured one. Version
// requests and downloads share the one copy in memory. Used on the event loop
// only.
#include <memory>
#include <string>

#include "base/bytes.h"
#include "server/account_store.h"
#include "server/config.h"

namespace molan::server {

struct ClientRelease {
  std::string version;
  bool forced = false;
  Bytes fileName;  // GBK, the name the client saves it under
  std::shared_ptr<const Bytes> content;
};

class ReleaseCache {
 public:
  // The release to offer, or nothing when none is set or its file cannot be
  // read or named in GBK. The file is read again only when a different
  // release is recorded or another file has been renamed into its place (as
  // `admin publish` does); bytes changed in place are not seen, and a file
  // removed after it was read is still offered from memory.
  std::shared_ptr<const ClientRelease> current(AccountStore& store, const ServerConfig& config);

 private:
  ReleaseRecord key_;
  unsigned long long device_ = 0, inode_ = 0;  // the file read: a file renamed into its place is new
  bool loaded_ = false;
  std::shared_ptr<const ClientRelease> release_;
};

}  // namespace molan::server

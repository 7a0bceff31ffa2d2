#include "server/release_cache.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/charset.h"

namespace molan::server {
namespace {

bool sameRecord(const ReleaseRecord& a, const ReleaseRecord& b) {
  return a.version == b.version && a.forced == b.forced && a.fileName == b.fileName && a.path == b.path;
}

std::shared_ptr<const ClientRelease> load(const ReleaseRecord& record) {
  std::ifstream in(record.path, std::ios::binary);
  if (!in) return nullptr;
  auto content = std::make_shared<Bytes>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto name = utf8ToGbk(record.fileName);
  if (in.bad() || !name) return nullptr;
  return std::make_shared<const ClientRelease>(ClientRelease{record.version, record.forced, std::move(*name),
                                                             std::move(content)});
}

}  // namespace

std::shared_ptr<const ClientRelease> ReleaseCache::current(AccountStore& store, const ServerConfig& config) {
  ReleaseRecord record;
  if (auto published = store.currentRelease()) {
    record = *published;
  } else if (!config.clientVersion.empty() && !config.clientFile.empty()) {
    record = {config.clientVersion, config.clientForced,
              std::filesystem::path(config.clientFile).filename().string(), config.clientFile};
  } else {
    return nullptr;
  }
  struct stat st {};
  const bool found = ::stat(record.path.c_str(), &st) == 0;
  const bool sameFile = !found || (st.st_dev == device_ && st.st_ino == inode_);
  if (!loaded_ || !sameRecord(record, key_) || !sameFile) {
    release_ = load(record);
    key_ = record;
    device_ = found ? st.st_dev : 0;
    inode_ = found ? st.st_ino : 0;
    // A file that could not be read is tried again on the next request.
    loaded_ = release_ != nullptr;
  }
  return release_;
}

}  // namespace molan::server

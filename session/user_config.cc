#include "session/user_config.h"

#include "base/ini.h"

namespace molan {
namespace {
Bytes& pathSlot() {
  static Bytes path;
  return path;
}
}  // namespace

const Bytes& userConfigPath() { return pathSlot(); }
void setUserConfigPath(Bytes path) { pathSlot() = std::move(path); }

Bytes readConfigValue(FileStore& store, BytesView path, BytesView key) {
  const auto content = store.readFile(path);
  if (!content) return Bytes(kMissingConfigValue);
  auto value = iniGet(*content, kUserConfigSection, key);
  return value ? *value : Bytes(kMissingConfigValue);
}

bool writeConfigValue(FileStore& store, BytesView path, BytesView key, BytesView value) {
  return writeConfigValues(store, path, {{Bytes(key), Bytes(value)}});
}

bool writeConfigValues(FileStore& store, BytesView path, const std::vector<ConfigChange>& changes) {
  if (changes.empty()) return true;
  // A file that exists but could not be read is left alone: replacing it
  // with what the changes alone make would lose every other key.
  FileRead current = store.read(path);
  if (current.outcome == ReadOutcome::Unreadable) return false;
  Bytes updated = std::move(current.bytes);
  for (const ConfigChange& change : changes) {
    auto next = iniSet(updated, kUserConfigSection, change.key, change.value);
    if (!next) return false;
    updated = std::move(*next);
  }
  return store.replaceFile(path, updated);
}

}  // namespace molan

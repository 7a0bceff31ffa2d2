// The settings calls on the platform's own file store.
#include "session/user_config.h"

namespace molan {

Bytes readConfigValue(BytesView path, BytesView key) { return readConfigValue(platformFileStore(), path, key); }

bool writeConfigValue(BytesView path, BytesView key, BytesView value) {
  return writeConfigValue(platformFileStore(), path, key, value);
}

bool writeConfigValues(BytesView path, const std::vector<ConfigChange>& changes) {
  return writeConfigValues(platformFileStore(), path, changes);
}

}  // namespace molan

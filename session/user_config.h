#pragma once
// UserConfig: the settings file 配置.ini in the per-user data folder, section
// "用户配置". Readers get "指定配置项不存在" for a missing key (or an unreadable
// file), so a missing key never reads as "是".
#include <vector>

#include "base/file_store.h"
#include "base/bytes.h"

namespace molan {

inline constexpr BytesView kUserConfigSection = "用户配置";
inline constexpr BytesView kMissingConfigValue = "指定配置项不存在";
// Written when the file does not exist: exactly these 60 bytes.
inline constexpr BytesView kUserConfigTemplate = "[用户配置]\r\n记住密码=否\r\n自动登录=否\r\n记忆账户=\r\n记忆密码=\r\n";

// The full path of UserConfig, kept by the start-up for everyone else.
const Bytes& userConfigPath();
void setUserConfigPath(Bytes path);

// Reads and writes one key of section "用户配置" of the file at `path`. A write
// replaces the file through a temporary file and reports failure; it never
// leaves a value that would read back differently (see ini.h). A missing file
// is written anew; a file that exists but cannot be read (another program
// holds it) is never replaced: the write fails and the file keeps every key.
Bytes readConfigValue(BytesView path, BytesView key);
bool writeConfigValue(BytesView path, BytesView key, BytesView value);
Bytes readConfigValue(FileStore& store, BytesView path, BytesView key);
bool writeConfigValue(FileStore& store, BytesView path, BytesView key, BytesView value);

// Several keys set in one replacement of the file, in order (a key named
// twice keeps its last value): whatever stops the program, the file holds all
// of them or none. A value no INI line can carry writes nothing and fails;
// no changes write nothing and succeed.
struct ConfigChange {
  Bytes key;
  Bytes value;
};
bool writeConfigValues(BytesView path, const std::vector<ConfigChange>& changes);
bool writeConfigValues(FileStore& store, BytesView path, const std::vector<ConfigChange>& changes);

// Only "是" is yes.
inline bool isYes(BytesView value) { return value == "是"; }

}  // namespace molan

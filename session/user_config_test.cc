#include "session/user_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace molan {
namespace {

// A store whose writes can be made to fail.
class FakeStore : public FileStore {
 public:
  FileRead read(BytesView path) override {
    if (Bytes(path) == heldPath) return {ReadOutcome::Unreadable, {}};
    auto it = files.find(Bytes(path));
    if (it == files.end()) return {ReadOutcome::Missing, {}};
    return {ReadOutcome::Read, it->second};
  }
  bool replaceFile(BytesView path, BytesView bytes) override {
    ++replacements;
    if (failWrites) return false;
    files[Bytes(path)] = Bytes(bytes);
    return true;
  }
  std::map<Bytes, Bytes> files;
  bool failWrites = false;
  int replacements = 0;
  Bytes heldPath;  // a file that exists but cannot be read
};

TEST(UserConfig, TemplateIsTheSixtyBytesOfAFreshFile) {
  EXPECT_EQ(kUserConfigTemplate, "[用户配置]\r\n记住密码=否\r\n自动登录=否\r\n记忆账户=\r\n记忆密码=\r\n");
  EXPECT_EQ(kUserConfigTemplate.size(), 60u);
}

TEST(UserConfig, ReadsWithTheMissingDefault) {
  FakeStore store;
  EXPECT_EQ(readConfigValue(store, "c.ini", "自动登录"), kMissingConfigValue);
  store.files["c.ini"] = Bytes(kUserConfigTemplate);
  EXPECT_EQ(readConfigValue(store, "c.ini", "自动登录"), "否");
  EXPECT_EQ(readConfigValue(store, "c.ini", "其他"), kMissingConfigValue);
  EXPECT_FALSE(isYes(readConfigValue(store, "c.ini", "其他")));
}

TEST(UserConfig, WriteFailureLeavesTheFileAndReportsIt) {
  FakeStore store;
  store.files["c.ini"] = Bytes(kUserConfigTemplate);
  store.failWrites = true;
  EXPECT_FALSE(writeConfigValue(store, "c.ini", "自动登录", "是"));
  EXPECT_EQ(store.files["c.ini"], kUserConfigTemplate);
  store.failWrites = false;
  EXPECT_FALSE(writeConfigValue(store, "c.ini", "记忆账户", "a\nb"));
  EXPECT_TRUE(writeConfigValue(store, "c.ini", "自动登录", "是"));
  EXPECT_TRUE(isYes(readConfigValue(store, "c.ini", "自动登录")));
}

TEST(UserConfig, AFileThatCannotBeReadIsNeverReplaced) {
  FakeStore store;
  const Bytes kept = "[用户配置]\r\n记住密码=是\r\n自动登录=是\r\n记忆账户=ab\r\n记忆密码=cd\r\n";
  store.files["c.ini"] = kept;
  store.heldPath = "c.ini";
  EXPECT_FALSE(writeConfigValue(store, "c.ini", "自动登录", "否"));
  EXPECT_FALSE(writeConfigValues(store, "c.ini", {{"记忆账户", "x"}, {"记忆密码", "y"}}));
  EXPECT_EQ(store.replacements, 0);
  EXPECT_EQ(store.files["c.ini"], kept);
  // Readable again: the write keeps every other key.
  store.heldPath.clear();
  EXPECT_TRUE(writeConfigValue(store, "c.ini", "自动登录", "否"));
  EXPECT_EQ(store.files["c.ini"], "[用户配置]\r\n记住密码=是\r\n自动登录=否\r\n记忆账户=ab\r\n记忆密码=cd\r\n");
  // A missing file is written anew.
  EXPECT_TRUE(writeConfigValue(store, "new.ini", "自动登录", "是"));
  EXPECT_TRUE(isYes(readConfigValue(store, "new.ini", "自动登录")));
}

TEST(UserConfig, SeveralKeysAreWrittenInOneReplacementOrNotAtAll) {
  FakeStore store;
  store.files["c.ini"] = Bytes(kUserConfigTemplate);
  EXPECT_TRUE(writeConfigValues(store, "c.ini", {{"自动登录", "是"}, {"记住密码", "是"}, {"记忆账户", "x"},
                                                 {"记忆账户", "ab"}}));
  EXPECT_EQ(store.replacements, 1);
  EXPECT_EQ(store.files["c.ini"], "[用户配置]\r\n记住密码=是\r\n自动登录=是\r\n记忆账户=ab\r\n记忆密码=\r\n");
  // One value that no line can carry: none of the others is written either.
  EXPECT_FALSE(writeConfigValues(store, "c.ini", {{"自动登录", "否"}, {"记忆密码", "a\nb"}}));
  EXPECT_EQ(store.replacements, 1);
  EXPECT_TRUE(isYes(readConfigValue(store, "c.ini", "自动登录")));
  EXPECT_TRUE(writeConfigValues(store, "c.ini", {}));
  EXPECT_EQ(store.replacements, 1);
}

TEST(UserConfig, RealFileIsReplacedWhole) {
  const auto dir = std::filesystem::temp_directory_path() / "molan_user_config_test";
  std::filesystem::create_directories(dir);
  const Bytes path = (dir / "c.ini").string();
  { std::ofstream(path, std::ios::binary) << kUserConfigTemplate; }
  EXPECT_TRUE(writeConfigValue(path, "记住密码", "是"));
  EXPECT_EQ(readConfigValue(path, "记住密码"), "是");
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
  EXPECT_FALSE(writeConfigValue((dir / "no" / "such" / "c.ini").string(), "k", "v"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace molan

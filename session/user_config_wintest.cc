// The settings file on real files under Win32 while another program holds
// it open without sharing: it is never replaced by a file of one key.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/gbk_win.h"
#include "base/win_handles.h"
#include "session/user_config.h"

namespace molan {
namespace {

const Bytes kFullFile = "[用户配置]\r\n记住密码=是\r\n自动登录=是\r\n记忆账户=ab\r\n记忆密码=cd\r\n";

class HeldSettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"配置测试" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder_.c_str(), nullptr);
    file_ = folder_ + L"\\配置.ini";
    ASSERT_TRUE(writeWhole(kFullFile));
  }
  void TearDown() override {
    DeleteFileW(file_.c_str());
    DeleteFileW((file_ + L".tmp").c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  bool writeWhole(BytesView bytes) const {
    win::UniqueFile f(CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return f && WriteFile(f.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  Bytes contents() const {
    win::UniqueFile f(CreateFileW(file_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!f) return "(cannot open)";
    char buffer[512];
    DWORD got = 0;
    ReadFile(f.get(), buffer, sizeof buffer, &got, nullptr);
    return Bytes(buffer, got);
  }
  // Opens the file as another program would that shares nothing.
  win::UniqueFile holdExclusively() const {
    return win::UniqueFile(CreateFileW(file_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr));
  }
  Bytes path() const { return win::toGbk(file_); }

  std::wstring folder_, file_;
};

TEST_F(HeldSettingsFile, AWriteWhileTheFileIsHeldFailsAndKeepsEveryKey) {
  win::UniqueFile held = holdExclusively();
  ASSERT_TRUE(held);
  EXPECT_EQ(readConfigValue(path(), "记住密码"), kMissingConfigValue);
  EXPECT_FALSE(writeConfigValue(path(), "自动登录", "否"));
  EXPECT_FALSE(writeConfigValues(path(), {{"记忆账户", "x"}, {"记忆密码", "y"}}));
  held.reset();
  EXPECT_EQ(contents(), kFullFile);
}

TEST_F(HeldSettingsFile, AFileHeldForAMomentIsReadAgainAndWrittenWhole) {
  win::UniqueFile held = holdExclusively();
  ASSERT_TRUE(held);
  std::thread release([&held] {
    Sleep(150);
    held.reset();
  });
  EXPECT_TRUE(writeConfigValue(path(), "自动登录", "否"));
  release.join();
  EXPECT_EQ(contents(), "[用户配置]\r\n记住密码=是\r\n自动登录=否\r\n记忆账户=ab\r\n记忆密码=cd\r\n");
}

}  // namespace
}  // namespace molan

// The update check's handlers and UpdateWindow in a real process: replies fed
// from a second thread (as the network library's thread feeds them), the
// window thread pumping, real files beside the test program. This program
// carries FileVersion 2.3.0.7, so its own short version is 2.3.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/control_names_win.h"
#include "base/folders_win.h"
#include "base/gbk_win.h"
#include "base/message_box_catcher_wintest.h"
#include "update/update_check_win.h"
#include "update/update_parts_win.h"
#include "update/update_reply.h"
#include "update/update_window_win.h"
#include "base/window_thread_win.h"
#include "link/reply_mailbox.h"

namespace molan::update {
namespace {

using win::testing::MessageBoxCatcher;
using win::testing::pumpMessages;

DWORD gStartTick = 0;  // for the ending's report

const Bytes kVersionPrefix = "青柯<||||>墨澜<||||>取推送版本号返回<||||>";
const Bytes kDownloadPrefix = "青柯<||||>墨澜<||||>取新版本客户端返回<||||>";

Bytes le32(uint32_t v) {
  return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
               static_cast<char>(v >> 24)};
}

// Runs a handler on its own thread, as the network thread would, while this
// (the window) thread keeps pumping; returns when the handler has returned.
void onNetworkThread(void (*handler)(const Bytes&), const Bytes& reply) {
  std::atomic<bool> done{false};
  std::thread network([&] {
    handler(reply);
    done = true;
  });
  while (!done) pumpMessages(5);
  network.join();
}

class UpdateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    win::initWindowThread();
    // An ending of the program fails the run instead of ending it with 0.
    detail::setProgramEndForTests([] {
      std::fprintf(stderr, "the update ended the program after %lu ms\n", GetTickCount() - gStartTick);
      ExitProcess(3);
    });
  }
  void SetUp() override {
    main_ = CreateWindowExW(0, L"STATIC", L"墨澜", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    replyMailbox().clear();
  }
  void TearDown() override {
    closeUpdateWindow();
    DestroyWindow(main_);
  }
  HWND control(const wchar_t* name) { return win::findControlByName(updateWindow(), name); }
  int width(const wchar_t* name) {
    RECT r{};
    GetWindowRect(control(name), &r);
    return r.right - r.left;
  }
  HWND main_ = nullptr;
};

TEST_F(UpdateTest, WindowAndProgress) {
  ASSERT_TRUE(openUpdateWindow(main_));
  RECT r{};
  GetWindowRect(updateWindow(), &r);
  EXPECT_EQ(r.right - r.left, 560);
  EXPECT_EQ(r.bottom - r.top, 150);
  EXPECT_EQ(GetWindow(updateWindow(), GW_OWNER), main_);
  EXPECT_EQ(win::windowTextGbk(updateWindow()), "更新");
  EXPECT_EQ(win::windowTextGbk(control(L"标签_更新进度")), "更新进度：");
  EXPECT_EQ(win::windowTextGbk(control(L"透明标签_更新百分比")), "0%");
  EXPECT_EQ(width(L"外形框_进度条底框"), 504);
  EXPECT_EQ(width(L"标签_更新进度条"), 0);
  struct Step {
    float fraction;
    const char* text;
    int width;
  };
  for (const Step s : {Step{1.0f / 3.0f, "33.33%", 168}, Step{0.375f, "37.50%", 189}, Step{1.0f, "100.00%", 504}}) {
    ShowDownloadProgress(s.fraction);
    EXPECT_EQ(win::windowTextGbk(control(L"透明标签_更新百分比")), s.text);
    EXPECT_EQ(width(L"标签_更新进度条"), s.width);
  }
  // The window cannot be closed by the user while the download runs.
  SendMessageW(updateWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(updateWindow()));
  showUpdateFinished();
  EXPECT_EQ(win::windowTextGbk(control(L"标签_更新进度")), "更新完成，启动新版本 >>>");
  closeUpdateWindow();
  EXPECT_EQ(updateWindow(), nullptr);
}

TEST_F(UpdateTest, VersionReplies) {
  MessageBoxCatcher catcher;  // answers OK
  onNetworkThread(handleVersionReply, kVersionPrefix + "服务器网络繁忙<||||>");
  EXPECT_TRUE(replyMailbox().holds("取推送版本号返回"));
  replyMailbox().clear();
  onNetworkThread(handleVersionReply, kVersionPrefix + "客户端最新版本：2.4<||||>是否强制更新：否<||||>");
  EXPECT_TRUE(updateAccepted());
  EXPECT_TRUE(replyMailbox().holds("取推送版本号返回"));
  // The same version, at start: no question, no message.
  onNetworkThread(handleVersionReply, kVersionPrefix + "客户端最新版本：2.3.0.9<||||>是否强制更新：是<||||>");
  EXPECT_FALSE(updateAccepted());
  onNetworkThread(handleVersionReply, kVersionPrefix + "客户端最新版本：3.0.0.0<||||>是否强制更新：是<||||>");
  EXPECT_TRUE(updateAccepted());
  ASSERT_TRUE(catcher.waitFor(3, 2000));
  const auto boxes = catcher.boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(win::toGbk(boxes[0].text), "服务器网络繁忙，请稍后重试");
  EXPECT_EQ(win::toGbk(boxes[0].title), "提示");
  EXPECT_EQ(win::toGbk(boxes[1].text), optionalUpdateQuestion("2.3", "2.4"));
  EXPECT_EQ(win::toGbk(boxes[1].title), "可选更新");
  EXPECT_EQ(win::toGbk(boxes[2].text), forcedUpdateQuestion("2.3", "3.0.0.0"));
  EXPECT_EQ(win::toGbk(boxes[2].title), "强制更新");
}

TEST_F(UpdateTest, DownloadAppendsChunksAndEnds) {
  const Bytes name = "更新测试" + std::to_string(GetCurrentProcessId()) + ".exe";
  const std::wstring path = win::toWide(win::runFolder() + "\\" + name);
  Bytes data;
  for (int i = 0; i < 3000; ++i) data.push_back(static_cast<char>(i * 7));
  data.replace(100, 6, "<||||>");  // a separator inside the data is data
  const Bytes size = le32(static_cast<uint32_t>(data.size()));
  ASSERT_TRUE(openUpdateWindow(main_));
  onNetworkThread(handleDownloadReply, kDownloadPrefix + "传文件准备<||||>文件名：" + name + "<||||>文件大小：" + size +
                                           "<||||>发送的块大小：" + le32(1000) + "<||||>");
  for (int i = 0; i < 3; ++i) {
    onNetworkThread(handleDownloadReply, kDownloadPrefix + "正在传文件<||||>文件大小：" + size + "<||||>文件名：" +
                                             name + "<||||>" + data.substr(i * 1000, 1000));
    if (i == 0) {
      EXPECT_EQ(win::windowTextGbk(control(L"透明标签_更新百分比")), "33.33%");
      EXPECT_EQ(width(L"标签_更新进度条"), 168);
    }
    EXPECT_FALSE(replyMailbox().holds("取新版本客户端返回"));
  }
  onNetworkThread(handleDownloadReply, kDownloadPrefix + "传文件结束<||||>文件名：" + name + "<||||>文件大小：" + size + "<||||>");
  EXPECT_TRUE(replyMailbox().holds("取新版本客户端返回"));
  EXPECT_EQ(newClientPath(), win::runFolder() + "\\" + name);
  EXPECT_EQ(updateWindow(), nullptr);
  std::ifstream in(path.c_str(), std::ios::binary);
  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), data);
  in.close();
  DeleteFileW(path.c_str());
}

// A chunk whose file stays locked: the open is retried for about three
// seconds (1 to 9.999 s here), then the update is given up ("软件更新出错",
// the program ends).
// Run in a child process, as the ending ends the process.
TEST_F(UpdateTest, ChunkFileThatStaysLockedEndsTheUpdateAfterABoundedRetry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes name = "锁定测试" + std::to_string(GetCurrentProcessId()) + ".exe";
  const std::wstring path = win::toWide(win::runFolder() + "\\" + name);
  EXPECT_EXIT(
      {
        MessageBoxCatcher catcher;
        handleDownloadReply(kDownloadPrefix + "传文件准备<||||>文件名：" + name + "<||||>文件大小：" + le32(4) + "<||||>");
        HANDLE lock = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (lock == INVALID_HANDLE_VALUE) std::fputs("no lock\n", stderr);
        gStartTick = GetTickCount();
        handleDownloadReply(kDownloadPrefix + "正在传文件<||||>文件大小：" + le32(4) + "<||||>文件名：" + name +
                            "<||||>abcd");
      },
      ::testing::ExitedWithCode(3), "ended the program after \\d\\d\\d\\d ms");
  DeleteFileW(path.c_str());
}

TEST_F(UpdateTest, BusyDownloadSetsTheMailboxAndNoPath) {
  MessageBoxCatcher catcher;
  onNetworkThread(handleDownloadReply, kDownloadPrefix + "服务器网络繁忙<||||>");
  EXPECT_TRUE(replyMailbox().holds("取新版本客户端返回"));
  ASSERT_TRUE(catcher.waitFor(1, 2000));
  EXPECT_EQ(win::toGbk(catcher.boxes()[0].text), "服务器网络繁忙，请稍后重试");
  onNetworkThread(handleDownloadReply, kDownloadPrefix + "别的<||||>");  // ignored
}

}  // namespace
}  // namespace molan::update

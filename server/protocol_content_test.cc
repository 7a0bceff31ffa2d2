// 取公告, 反馈留言, 取推送版本号 and 取新版本客户端 over real TCP.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "link/fields.h"
#include "link/frame.h"
#include "link/link_cipher.h"
#include "netlib/pack_codec.h"
#include "server/testing/server_process.h"
#include "server/testing/server_store.h"
#include "server/testing/test_client.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::ServerProcess;
using testing::TestClient;

void writeFile(const std::string& path, BytesView content) {
  std::ofstream(path, std::ios::binary) << content;
}

// A client file whose bytes hold the separator and zero bytes, over several chunks.
Bytes sampleClient() {
  Bytes content;
  for (int i = 0; i < 3000; ++i) content += static_cast<char>(i * 7);
  content += "<||||>MoLan_1.0.0.2.exe<||||>";
  content += Bytes(100, '\0');
  return content;
}

TEST(ContentProtocol, AnnouncementFeedbackVersionAndDownload) {
  const std::string dir = testing::makeTempDir();
  writeFile(dir + "/notice.txt", testing::utf8(u8"欢迎使用墨澜\n第二行"));
  const Bytes client = sampleClient();
  writeFile(dir + "/MoLan_1.0.0.2.exe", client);
  ServerProcess server({"--announcement", dir + "/notice.txt", "--client-version", "1.0.0.2", "--client-file",
                        dir + "/MoLan_1.0.0.2.exe", "--client-forced", "yes", "--chunk-size", "1000"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient c(server.port());

  const auto notice = c.request(buildFrame("取公告"));
  ASSERT_TRUE(notice);
  EXPECT_EQ(*notice, Bytes("青柯<||||>墨澜<||||>取公告返回<||||>开始发送公告文件<||||>欢迎使用墨澜\r\n第二行"));
  EXPECT_EQ(BytesAfter(*notice, "<||||>", true), Bytes("欢迎使用墨澜\r\n第二行"));

  const auto version = c.request(buildFrame("取推送版本号"));
  ASSERT_TRUE(version);
  EXPECT_EQ(TextBetween(*version, "<||||>客户端最新版本：", "<||||>是否强制更新："), "1.0.0.2");
  EXPECT_EQ(TextBetween(*version, "<||||>是否强制更新：", "<||||>"), "是");

  // The download series, read the way the client reads it.
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  const auto prep = c.receive();
  ASSERT_TRUE(prep);
  EXPECT_TRUE(hasStatus(*prep, "取新版本客户端返回", "传文件准备"));
  const Bytes name = BytesBetween(*prep, "文件名：", "<||||>");
  EXPECT_EQ(name, "MoLan_1.0.0.2.exe");
  EXPECT_EQ(ReadInt32At(BytesBetween(*prep, "文件大小：", "<||||>")), static_cast<int32_t>(client.size()));
  EXPECT_EQ(ReadInt32At(BytesBetween(*prep, "发送的块大小：", "<||||>")), 1000);
  Bytes received;
  int chunks = 0;
  for (;;) {
    const auto reply = c.receive();
    ASSERT_TRUE(reply);
    if (hasStatus(*reply, "取新版本客户端返回", "正在传文件", true)) {
      received += BytesAfter(*reply, BytesBetween(*reply, "文件名：", "<||||>") + "<||||>");
      ++chunks;
      continue;
    }
    ASSERT_TRUE(hasStatus(*reply, "取新版本客户端返回", "传文件结束"));
    EXPECT_EQ(ReadInt32At(BytesBetween(*reply, "文件大小：", "<||||>")), static_cast<int32_t>(received.size()));
    break;
  }
  EXPECT_EQ(chunks, 4);
  EXPECT_EQ(received, client);

  ASSERT_EQ(server.admin({"create-account", "henry123", "password1"}), 0);
  // Feedback needs a login.
  EXPECT_EQ(c.request(buildFrame("反馈留言", {"没有登录时的留言"})), buildFrame("反馈留言返回", {"服务器网络繁忙"}));
  ASSERT_EQ(c.request(buildFrame("登录", {"henry123", "password1", "F4CCB51A9"})),
            buildFrame("登录返回", {"账号密码正确", "henry123", "20"}));
  EXPECT_EQ(c.request(buildFrame("反馈留言", {"识别很准<||||>谢谢\r\n"})),
            buildFrame("反馈留言返回", {"反馈留言已成功提交"}));
  std::string error;
  auto store = testing::openServerStore(server, &error);
  ASSERT_TRUE(store) << error;
  const auto feedback = store->listFeedback();
  ASSERT_EQ(feedback.size(), 1u);
  EXPECT_EQ(feedback[0].account, "henry123");
  EXPECT_EQ(feedback[0].text, Bytes("识别很准<||||>谢谢\r\n"));
  EXPECT_GT(feedback[0].time, 1700000000);

  // A published release replaces the configured one.
  writeFile(dir + "/MoLan_1.0.0.3.exe", "new client");
  ASSERT_EQ(server.admin({"publish", "1.0.0.3", dir + "/MoLan_1.0.0.3.exe"}), 0);
  EXPECT_EQ(c.request(buildFrame("取推送版本号")),
            buildFrame("取推送版本号返回", {"客户端最新版本：1.0.0.3", "是否强制更新：否"}));
  std::filesystem::remove_all(dir);
}

// Reads one download series; the file's bytes, or nothing when the series is broken.
std::optional<Bytes> receiveDownload(TestClient& c) {
  const auto prep = c.receive();
  if (!prep || !hasStatus(*prep, "取新版本客户端返回", "传文件准备")) return std::nullopt;
  Bytes received;
  for (;;) {
    const auto reply = c.receive();
    if (!reply) return std::nullopt;
    if (hasStatus(*reply, "取新版本客户端返回", "正在传文件", true)) {
      received += BytesAfter(*reply, BytesBetween(*reply, "文件名：", "<||||>") + "<||||>");
      continue;
    }
    if (!hasStatus(*reply, "取新版本客户端返回", "传文件结束")) return std::nullopt;
    return received;
  }
}

TEST(ContentProtocol, OneDownloadInFlightPerConnectionReadOncePerRelease) {
  const std::string dir = testing::makeTempDir();
  Bytes client;
  for (int i = 0; i < 3 * 1024 * 1024; ++i) client += static_cast<char>(i * 13 + i / 4096);
  ServerProcess server({"--chunk-size", "65536"});
  ASSERT_TRUE(server.running()) << server.log();
  writeFile(dir + "/MoLan_1.0.0.5.exe", client);
  ASSERT_EQ(server.admin({"publish", "1.0.0.5", dir + "/MoLan_1.0.0.5.exe"}), 0);

  // Three downloads and a version request in one write, nothing read meanwhile:
  // the first is sent whole, the two others are refused, the version follows.
  TestClient c(server.port());
  Bytes burst;
  for (const char* command : {"取新版本客户端", "取新版本客户端", "取新版本客户端", "取推送版本号"}) {
    burst += encodePack(LinkCipher::apply(buildFrame(command)));
  }
  ASSERT_TRUE(c.sendRaw(burst));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(receiveDownload(c), client);
  const Bytes busy = buildFrame("取新版本客户端返回", {"服务器网络繁忙"});
  EXPECT_EQ(c.receive(), busy);
  EXPECT_EQ(c.receive(), busy);
  EXPECT_EQ(c.receive(), buildFrame("取推送版本号返回", {"客户端最新版本：1.0.0.5", "是否强制更新：否"}));

  // The release was read when first offered; later downloads send those bytes
  // even if the stored file is damaged on disk meanwhile.
  std::filesystem::resize_file(server.dataDir() + "/clients/1.0.0.5/MoLan_1.0.0.5.exe", 10);
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  EXPECT_EQ(receiveDownload(c), client);
  std::filesystem::remove_all(dir);
}

TEST(ContentProtocol, FeedbackIsBoundedAndShownSafely) {
  ServerProcess server({"--feedback-max-bytes", "40", "--feedback-per-hour", "2"});
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(server.admin({"create-account", "ivy12345", "password1"}), 0);
  TestClient c(server.port());
  ASSERT_EQ(c.request(buildFrame("登录", {"ivy12345", "password1", "F4CCB51A9"})),
            buildFrame("登录返回", {"账号密码正确", "ivy12345", "20"}));
  const Bytes accepted = buildFrame("反馈留言返回", {"反馈留言已成功提交"});
  const Bytes busy = buildFrame("反馈留言返回", {"服务器网络繁忙"});
  EXPECT_EQ(c.request(buildFrame("反馈留言", {Bytes(41, 'x')})), busy);  // too long
  EXPECT_EQ(c.request(buildFrame("反馈留言", {"清屏\x1B[2J\x1B]0;标题\x07第一行\r\n第二行"})), accepted);
  EXPECT_EQ(c.request(buildFrame("反馈留言", {Bytes(40, 'y')})), accepted);
  EXPECT_EQ(c.request(buildFrame("反馈留言", {"第三条"})), busy);  // two an hour

  ASSERT_EQ(server.admin({"list-feedback"}), 0);
  const std::string listed = server.adminOutput();
  EXPECT_EQ(listed.find('\x1B'), std::string::npos) << listed;
  EXPECT_EQ(listed.find('\x07'), std::string::npos) << listed;
  EXPECT_NE(listed.find(testing::utf8(u8"清屏\\x1B[2J\\x1B]0;标题\\x07第一行\\r\\n第二行\n")), std::string::npos)
      << listed;
  EXPECT_NE(listed.find(std::string(40, 'y')), std::string::npos);
}

TEST(ContentProtocol, PublishChecksFirstAndNeverRewritesAServedFile) {
  const std::string dir = testing::makeTempDir();
  ServerProcess server({"--chunk-size", "4096"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient c(server.port());
  const Bytes first(20000, 'A');
  writeFile(dir + "/MoLan.exe", first);
  ASSERT_EQ(server.admin({"publish", "1.0.0.3", dir + "/MoLan.exe"}), 0) << server.adminOutput();
  const Bytes version3 = buildFrame("取推送版本号返回", {"客户端最新版本：1.0.0.3", "是否强制更新：否"});
  EXPECT_EQ(c.request(buildFrame("取推送版本号")), version3);
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  ASSERT_EQ(receiveDownload(c), first);

  // Refused before anything is written: the served release stays as it was.
  writeFile(dir + "/MoLan.exe", Bytes(30000, 'B'));
  for (const char* bad : {"1.0.0", "1.0.0.3.1", "1.0.0.x", "v1.0.0.4", "70000.0.0.0"}) {
    EXPECT_NE(server.admin({"publish", bad, dir + "/MoLan.exe"}), 0) << bad;
  }
  EXPECT_NE(server.admin({"publish", "1.0.0.4", dir + "/missing.exe"}), 0);
  EXPECT_NE(server.admin({"publish", "1.0.0.4", dir}), 0);
  EXPECT_EQ(c.request(buildFrame("取推送版本号")), version3);
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  EXPECT_EQ(receiveDownload(c), first);

  // A new version under the same file name gets its own file; the old one is untouched.
  ASSERT_EQ(server.admin({"publish", "1.0.0.4", dir + "/MoLan.exe", "--forced"}), 0) << server.adminOutput();
  EXPECT_EQ(c.request(buildFrame("取推送版本号")),
            buildFrame("取推送版本号返回", {"客户端最新版本：1.0.0.4", "是否强制更新：是"}));
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  EXPECT_EQ(receiveDownload(c), Bytes(30000, 'B'));
  std::ifstream old(server.dataDir() + "/clients/1.0.0.3/MoLan.exe", std::ios::binary);
  EXPECT_EQ(Bytes((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>()), first);

  // Publishing a version again replaces its file whole, and the server sends the new bytes.
  writeFile(dir + "/MoLan.exe", Bytes(25000, 'C'));
  ASSERT_EQ(server.admin({"publish", "1.0.0.4", dir + "/MoLan.exe"}), 0) << server.adminOutput();
  ASSERT_TRUE(c.send(buildFrame("取新版本客户端")));
  EXPECT_EQ(receiveDownload(c), Bytes(25000, 'C'));
  std::filesystem::remove_all(dir);
}

TEST(ContentProtocol, NothingConfigured) {
  ServerProcess server;
  ASSERT_TRUE(server.running()) << server.log();
  TestClient c(server.port());
  EXPECT_EQ(c.request(buildFrame("取公告")), buildFrame("取公告返回", {"开始发送公告文件"}));
  EXPECT_EQ(c.request(buildFrame("取推送版本号")),
            buildFrame("取推送版本号返回", {"客户端最新版本：", "是否强制更新：否"}));
  EXPECT_EQ(c.request(buildFrame("取新版本客户端")), buildFrame("取新版本客户端返回", {"服务器网络繁忙"}));
}

}  // namespace
}  // namespace molan::server

// Limits that keep one peer from exhausting the server, over real TCP:
// connections per address, room made from idle connections, deadlines for
// partial packs and idle connections, the login check before the queue and
// the per-connection cap on queued work.
#include <gtest/gtest.h>

#include <thread>

#include "link/frame.h"
#include "link/link_cipher.h"
#include "netlib/pack_codec.h"
#include "server/testing/server_process.h"
#include "server/testing/test_client.h"

namespace molan::server {
namespace {

using testing::ServerProcess;
using testing::TestClient;

const Bytes kNotice = buildFrame("取公告返回", {"开始发送公告文件"});

// Several frames in one write, as a flooding peer sends them.
Bytes burst(BytesView frame, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) out += encodePack(LinkCipher::apply(frame));
  return out;
}

TEST(LimitsProtocol, ConnectionsPerAddressAreCapped) {
  ServerProcess server({"--max-per-address", "2"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient a(server.port());
  TestClient b(server.port());
  ASSERT_EQ(a.request(buildFrame("取公告")), kNotice);
  ASSERT_EQ(b.request(buildFrame("取公告")), kNotice);
  TestClient third(server.port());
  EXPECT_TRUE(third.closedByServer());
  EXPECT_EQ(a.request(buildFrame("取公告")), kNotice);
  EXPECT_NE(server.log().find("refused a connection: 127.0.0.1 has 2 open"), std::string::npos) << server.log();
}

TEST(LimitsProtocol, WhenFullTheLongestIdleConnectionMakesRoom) {
  ServerProcess server({"--max-connections", "2", "--idle-seconds", "1"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient idle(server.port());
  ASSERT_EQ(idle.request(buildFrame("取公告")), kNotice);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  TestClient active(server.port());
  ASSERT_EQ(active.request(buildFrame("取公告")), kNotice);
  // Not idle long enough yet: a newcomer is refused.
  TestClient early(server.port());
  EXPECT_TRUE(early.closedByServer());
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  TestClient late(server.port());
  EXPECT_EQ(late.request(buildFrame("取公告"), 5000), kNotice);
  EXPECT_TRUE(idle.closedByServer());
  EXPECT_EQ(active.request(buildFrame("取公告")), kNotice);
}

TEST(LimitsProtocol, PartialPacksAndIdleConnectionsHaveDeadlines) {
  ServerProcess server({"--pack-seconds", "1", "--idle-close-seconds", "2"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient partial(server.port());
  const Bytes pack = encodePack(LinkCipher::apply(buildFrame("取公告")));
  ASSERT_TRUE(partial.sendRaw(BytesView(pack).substr(0, 10)));
  TestClient idle(server.port());
  ASSERT_EQ(idle.request(buildFrame("取公告")), kNotice);
  // A pack that keeps arriving, slowly but whole within the deadline, is served.
  TestClient slow(server.port());
  for (size_t at = 0; at < pack.size(); at += pack.size() / 3 + 1) {
    ASSERT_TRUE(slow.sendRaw(BytesView(pack).substr(at, pack.size() / 3 + 1)));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_EQ(slow.receive(), kNotice);
  EXPECT_TRUE(partial.closedByServer(3000));
  EXPECT_TRUE(idle.closedByServer(4000));
  EXPECT_NE(server.log().find("closed: pack not completed in time"), std::string::npos) << server.log();
}

TEST(LimitsProtocol, RecognitionWithoutLoginNeverTakesAQueuePlace) {
  ServerProcess server({"--queue", "1"});
  ASSERT_TRUE(server.running()) << server.log();
  TestClient c(server.port());
  const Bytes frame = buildFrame("通用文字识别_标准", {"aGVsbG8%3D"});
  ASSERT_TRUE(c.sendRaw(burst(frame, 16)));
  const Bytes refused = buildFrame("通用文字识别_标准返回", {"服务器异常：请先登录"});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c.receive(), refused) << i;
}

TEST(LimitsProtocol, QueuedWorkPerConnectionIsCapped) {
  ServerProcess server;  // two queued jobs per connection by default
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(server.admin({"create-account", "judy1234", "password1"}), 0);
  TestClient c(server.port());
  ASSERT_TRUE(c.sendRaw(burst(buildFrame("登录", {"judy1234", "password1", "F4CCB51A9"}), 6)));
  int accepted = 0, busy = 0;
  for (int i = 0; i < 6; ++i) {
    const auto reply = c.receive();
    ASSERT_TRUE(reply) << i;
    if (*reply == buildFrame("登录返回", {"账号密码正确", "judy1234", "20"})) ++accepted;
    if (*reply == buildFrame("登录返回", {"服务器网络繁忙"})) ++busy;
  }
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(busy, 4);
  // Once answered, the connection may queue work again.
  EXPECT_EQ(c.request(buildFrame("登录", {"judy1234", "password1", "F4CCB51A9"})),
            buildFrame("登录返回", {"账号密码正确", "judy1234", "20"}));
}

}  // namespace
}  // namespace molan::server

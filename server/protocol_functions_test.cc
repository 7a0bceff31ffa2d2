// The recognition functions over real TCP against molan-server: each
// command with a picture of its own, the reply's JSON read with a JSON
// parser and its text with the client's scanner of the function's style,
// each charged its configured cost; and the kinds' statuses under the
// functions' reply names.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

#include "link/fields.h"
#include "link/frame.h"
#include "recognition/picture_payload.h"
#include "recognition/recognition_kind.h"
#include "recognition/reply_scan.h"
#include "server/picture_mat.h"
#include "server/testing/pictures.h"
#include "server/testing/server_process.h"
#include "server/testing/server_store.h"
#include "server/testing/table_pictures.h"
#include "server/testing/test_client.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::ServerProcess;
using testing::TestClient;
using testing::utf8;

const RecognitionFunctionInfo& info(RecognitionFunction function) {
  return kRecognitionFunctions[static_cast<size_t>(function)];
}

Bytes request(RecognitionFunction function, BytesView picture) {
  return buildFrame(info(function).command, {encodePicturePayload(picture)});
}

nlohmann::json jsonOf(RecognitionFunction function, const Bytes& reply) {
  const Bytes prefix = ReplyPrefix(info(function).replyName);
  if (reply.compare(0, prefix.size(), prefix) != 0 || reply.size() < prefix.size() + kSeparator.size()) return {};
  return nlohmann::json::parse(reply.substr(prefix.size(), reply.size() - prefix.size() - kSeparator.size()));
}

std::vector<Bytes> scannedLines(RecognitionFunction function, const Bytes& reply) {
  const bool compact = info(function).style == ReplyStyle::Compact;
  return resultLines(scanRecognitionReply(compact ? RecognitionKind::Standard : RecognitionKind::Accurate, reply));
}

Bytes qrPicture(const char* text) {
  QRcode* q = QRcode_encodeString8bit(text, 0, QR_ECLEVEL_M);
  cv::Mat grey((q->width + 8) * 4, (q->width + 8) * 4, CV_8UC1, cv::Scalar(255));
  for (int y = 0; y < q->width; ++y) {
    for (int x = 0; x < q->width; ++x) {
      if (q->data[y * q->width + x] & 1) grey(cv::Rect((x + 4) * 4, (y + 4) * 4, 4, 4)).setTo(0);
    }
  }
  QRcode_free(q);
  return encodeGreyBmp(grey);
}

int64_t balanceOf(const ServerProcess& server, const std::string& account) {
  std::string error;
  auto store = testing::openServerStore(server, &error);
  return store ? store->lookup(account).account.balance : -1;
}

TEST(FunctionProtocol, EachFunctionAnswersItsJsonAndIsChargedItsCost) {
  ServerProcess server({"--personal-free", "0", "--public-free", "0", "--cost-table", "3", "--cost-code", "1",
                        "--cost-digits", "2", "--cost-handwriting", "5"});
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(server.admin({"create-account", "tina1234", "password1", "100"}), 0);
  TestClient c(server.port());
  ASSERT_TRUE(hasStatus(c.request(buildFrame("登录", {"tina1234", "password1", "F4CCB51A9"})).value_or(""), "登录返回",
                        "账号密码正确"));

  // A ruled table: its cells, and its rows as the text, in row order.
  testing::TableSpec spec;
  spec.cells = {{utf8(u8"姓名"), utf8(u8"城市"), "Score"}, {utf8(u8"张伟"), utf8(u8"北京"), "92.5"},
                {utf8(u8"王芳"), "", "88"}};
  auto reply = c.request(request(RecognitionFunction::Table, testing::renderTable(spec).picture), 60000);
  ASSERT_TRUE(reply);
  auto json = jsonOf(RecognitionFunction::Table, *reply);
  ASSERT_EQ(json["tables_result_num"], 1) << *reply;
  const auto& table = json["tables_result"][0];
  EXPECT_EQ(table["rows"], 3);
  EXPECT_EQ(table["cols"], 3);
  ASSERT_EQ(table["cells"].size(), 9u);
  EXPECT_EQ(table["cells"][4]["words"], utf8(u8"北京"));
  EXPECT_EQ(table["cells"][7]["words"], "");
  EXPECT_EQ(scannedLines(RecognitionFunction::Table, *reply),
            (std::vector<Bytes>{"       姓名 城市 Score\r\n", "       张伟 北京 92.5\r\n", "       王芳 88\r\n"}));
  EXPECT_EQ(balanceOf(server, "tina1234"), 97);

  reply = c.request(request(RecognitionFunction::Code, qrPicture("https://molan.example.com/q?a=1&b=2")), 60000);
  ASSERT_TRUE(reply);
  json = jsonOf(RecognitionFunction::Code, *reply);
  ASSERT_EQ(json["codes_result"].size(), 1u) << *reply;
  EXPECT_EQ(json["codes_result"][0]["type"], "QR_CODE");
  EXPECT_EQ(json["codes_result"][0]["text"], "https://molan.example.com/q?a=1&b=2");
  EXPECT_EQ(scannedLines(RecognitionFunction::Code, *reply),
            (std::vector<Bytes>{"       https://molan.example.com/q?a=1&b=2\r\n"}));
  EXPECT_EQ(balanceOf(server, "tina1234"), 96);

  const Bytes digits = testing::renderPicture(500, 110, 22, {{utf8(u8"金额 1,299.00 元"), 20, 40}, {"2024-06-30", 20, 90}});
  reply = c.request(request(RecognitionFunction::Digits, digits), 60000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(scannedLines(RecognitionFunction::Digits, *reply),
            (std::vector<Bytes>{"       1,299.00\r\n", "       2024-06-30\r\n"}));
  EXPECT_EQ(balanceOf(server, "tina1234"), 94);

  const Bytes words = testing::renderPicture(500, 70, 26, {{utf8(u8"今天天气很好"), 20, 45}});
  reply = c.request(request(RecognitionFunction::Handwriting, words), 60000);
  ASSERT_TRUE(reply);
  EXPECT_EQ(scannedLines(RecognitionFunction::Handwriting, *reply), (std::vector<Bytes>{"       今天天气很好\r\n"}));
  EXPECT_NE(reply->find("\"words_result\": [{\"words\": \""), Bytes::npos);  // spaced, as 高精度
  EXPECT_EQ(balanceOf(server, "tina1234"), 89);
}

TEST(FunctionProtocol, StatusesUnderTheFunctionsReplyNames) {
  ServerProcess server({"--personal-free", "0", "--public-free", "0"});
  ASSERT_TRUE(server.running()) << server.log();
  ASSERT_EQ(server.admin({"create-account", "olga1234", "password1", "8"}), 0);
  TestClient c(server.port());
  const Bytes picture = qrPicture("x");
  for (const auto& f : kRecognitionFunctions) {
    EXPECT_EQ(c.request(request(f.function, picture)), ReplyPrefix(f.replyName) + "服务器异常：请先登录<||||>");
  }
  ASSERT_TRUE(hasStatus(c.request(buildFrame("登录", {"olga1234", "password1", "F4CCB51A9"})).value_or(""), "登录返回",
                        "账号密码正确"));
  for (const auto& f : kRecognitionFunctions) {
    EXPECT_EQ(c.request(request(f.function, "not a picture")), ReplyPrefix(f.replyName) + "服务器异常：无法识别的图片格式<||||>");
  }
  EXPECT_EQ(balanceOf(server, "olga1234"), 8);  // failures cost nothing
  // 8 pays for a code (2), then 6 for no table (8) but for handwriting (6).
  const auto code = c.request(request(RecognitionFunction::Code, picture), 60000);
  ASSERT_TRUE(code);
  EXPECT_EQ(jsonOf(RecognitionFunction::Code, *code)["codes_result"][0]["text"], "x");
  EXPECT_EQ(balanceOf(server, "olga1234"), 6);
  EXPECT_EQ(c.request(request(RecognitionFunction::Table, picture)), ReplyPrefix("表格文字识别_高精度返回") + "余额不足<||||>");
  const auto text = c.request(request(RecognitionFunction::Handwriting, picture), 60000);
  ASSERT_TRUE(text);
  EXPECT_EQ(scanRecognitionReply(RecognitionKind::Accurate, *text).status, ReplyStatus::Result);
  EXPECT_EQ(balanceOf(server, "olga1234"), 0);
  EXPECT_EQ(c.request(request(RecognitionFunction::Digits, picture)), ReplyPrefix("数字识别_标准返回") + "余额不足<||||>");
}

}  // namespace
}  // namespace molan::server

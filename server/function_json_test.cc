// The functions' reply JSON: valid JSON with the documented members (read
// with a JSON parser, as a client page would), and the text read back by the
// client's marker scanner of the function's style, tricky texts included.
#include "server/function_json.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "link/frame.h"
#include "recognition/reply_scan.h"
#include "server/charset.h"
#include "server/recognition_json.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

const Bytes kSeparatorBytes(kSeparator);

// The JSON between the reply prefix and the final separator.
nlohmann::json jsonOf(RecognitionFunction function, const Bytes& frame) {
  const Bytes prefix = ReplyPrefix(kRecognitionFunctions[static_cast<size_t>(function)].replyName);
  EXPECT_EQ(frame.substr(0, prefix.size()), prefix);
  EXPECT_EQ(frame.substr(frame.size() - kSeparator.size()), kSeparatorBytes);
  return nlohmann::json::parse(frame.substr(prefix.size(), frame.size() - prefix.size() - kSeparator.size()));
}

// The scanner of the same style reads the text back (the JSON's escapes
// decoded again): lines and paragraphs.
void expectScannedBack(RecognitionFunction function, const Bytes& frame, const OcrResult& text) {
  const auto& info = kRecognitionFunctions[static_cast<size_t>(function)];
  const bool compact = info.style == ReplyStyle::Compact;
  const RecognitionReply reply = scanRecognitionReply(compact ? RecognitionKind::Standard : RecognitionKind::Accurate, frame);
  ASSERT_EQ(reply.status, ReplyStatus::Result);
  ASSERT_EQ(reply.words.size(), text.lines.size()) << frame;
  for (size_t i = 0; i < text.lines.size(); ++i) {
    EXPECT_EQ(reply.words[i].text, *utf8ToGbk(text.lines[i].text)) << frame;
  }
  ASSERT_EQ(reply.paragraphs.size(), text.paragraphs.size()) << frame;
  for (size_t p = 0; p < text.paragraphs.size(); ++p) {
    EXPECT_EQ(reply.paragraphs[p].indexes, std::vector<int64_t>(text.paragraphs[p].begin(), text.paragraphs[p].end()));
  }
}

const std::string kTricky = utf8(u8"say \"hi\"}], \"paragraphs_result\": [<||||>og_id 尾字節}");

TEST(FunctionJson, TablesReplyHasItsTablesAndScansAsAccurateText) {
  TableResult result;
  Table table{2, 2, {10, 20, 300, 80}, true, {}};
  table.cells = {{0, 0, 1, 2, utf8(u8"合并"), {10, 20, 300, 40}},
                 {1, 0, 1, 1, "", {50, 20, 150, 40}},
                 {1, 1, 1, 1, kTricky, {50, 170, 150, 40}}};
  result.tables.push_back(table);
  result.text.lines = {{utf8(u8"标题"), 0, 20, 100, 10}, {utf8(u8"合并"), 10, 20, 300, 40}, {kTricky, 50, 20, 300, 40}};
  result.text.paragraphs = {{0}, {1}, {2}};
  const Bytes frame = functionReplyFrame(RecognitionFunction::Table, tablesJson(result, 77));
  const nlohmann::json json = jsonOf(RecognitionFunction::Table, frame);
  ASSERT_EQ(json["tables_result_num"], 1);
  const auto& t = json["tables_result"][0];
  EXPECT_EQ(t["rows"], 2);
  EXPECT_EQ(t["cols"], 2);
  EXPECT_EQ(t["location"], (nlohmann::json{{"top", 10}, {"left", 20}, {"width", 300}, {"height", 80}}));
  ASSERT_EQ(t["cells"].size(), 3u);
  EXPECT_EQ(t["cells"][0]["col_span"], 2);
  EXPECT_EQ(t["cells"][0]["row_span"], 1);
  EXPECT_EQ(t["cells"][0]["words"], utf8(u8"合并"));
  EXPECT_EQ(t["cells"][1]["words"], "");
  EXPECT_EQ(t["cells"][2]["words"], kTricky);
  EXPECT_EQ(t["cells"][2]["row"], 1);
  EXPECT_EQ(t["cells"][2]["col"], 1);
  EXPECT_EQ(json["log_id"], 77);
  // Spaced style, "paragraphs_result" last.
  EXPECT_NE(frame.find("\"tables_result\": [{\"rows\": 2, \"cols\": 2, \"location\": {\"top\": 10"), Bytes::npos);
  EXPECT_EQ(frame.find("{\"words_result\": [{\"words\": \""), ReplyPrefix("表格文字识别_高精度返回").size());
  EXPECT_NE(frame.find("]}<||||>"), Bytes::npos);
  expectScannedBack(RecognitionFunction::Table, frame, result.text);
}

TEST(FunctionJson, CodesReplyHasItsCodesAndScansAsStandardText) {
  CodeResult result;
  result.codes = {{"QR_CODE", "https://molan.example.com/", {5, 6, 100, 100}}, {"EAN_13", "6901234567892", {5, 200, 120, 60}},
                  {"QR_CODE", kTricky, {200, 6, 80, 80}}};
  for (const CodeEntry& code : result.codes) {
    result.text.paragraphs.push_back({static_cast<int>(result.text.lines.size())});
    result.text.lines.push_back({code.text, code.location.top, code.location.left, code.location.width, code.location.height});
  }
  const Bytes frame = functionReplyFrame(RecognitionFunction::Code, codesJson(result, 78));
  const nlohmann::json json = jsonOf(RecognitionFunction::Code, frame);
  ASSERT_EQ(json["codes_result_num"], 3);
  EXPECT_EQ(json["codes_result"][0]["type"], "QR_CODE");
  EXPECT_EQ(json["codes_result"][1]["text"], "6901234567892");
  EXPECT_EQ(json["codes_result"][2]["text"], kTricky);
  EXPECT_EQ(json["codes_result"][1]["location"]["left"], 200);
  EXPECT_NE(frame.find("\"codes_result\":[{\"type\":\"QR_CODE\",\"text\":\"https://"), Bytes::npos);
  expectScannedBack(RecognitionFunction::Code, frame, result.text);
}

TEST(FunctionJson, TextFunctionsAreTheKindsJsonUnderTheirOwnReplyName) {
  OcrResult text{{{"2024-05-17", 1, 2, 3, 4}, {kTricky, 5, 6, 7, 8}}, {{0}, {1}}};
  for (const auto function : {RecognitionFunction::Digits, RecognitionFunction::Handwriting}) {
    const bool spaced = kRecognitionFunctions[static_cast<size_t>(function)].style == ReplyStyle::Spaced;
    const std::string json = textJson(function, text, 79);
    EXPECT_EQ(json, recognitionJson(spaced ? RecognitionKind::Accurate : RecognitionKind::Standard, text, 79));
    const Bytes frame = functionReplyFrame(function, json);
    EXPECT_EQ(jsonOf(function, frame)["words_result"][1]["words"], kTricky);
    expectScannedBack(function, frame, text);
  }
}

TEST(FunctionJson, EmptyResultsAreValid) {
  EXPECT_EQ(jsonOf(RecognitionFunction::Table, functionReplyFrame(RecognitionFunction::Table, tablesJson({}, 1)))["tables_result"],
            nlohmann::json::array());
  EXPECT_EQ(jsonOf(RecognitionFunction::Code, functionReplyFrame(RecognitionFunction::Code, codesJson({}, 1)))["codes_result"],
            nlohmann::json::array());
}

}  // namespace
}  // namespace molan::server

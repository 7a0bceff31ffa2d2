#include "tools/script_server/function_reply.h"

#include <nlohmann/json.hpp>

#include "server/function_json.h"

namespace molan::script {
namespace {

using nlohmann::json;
using namespace molan::server;

PixelBox boxOf(const json& item) {
  const json location = item.value("location", json::object());
  return {location.value("top", 0), location.value("left", 0), location.value("width", 0), location.value("height", 0)};
}

OcrResult textOf(const json& content) {
  OcrResult text;
  for (const auto& line : content.value("lines", json::array())) text.lines.push_back({line.get<std::string>()});
  if (content.contains("paragraphs")) {
    text.paragraphs = content["paragraphs"].get<std::vector<std::vector<int>>>();
  } else {
    for (size_t i = 0; i < text.lines.size(); ++i) text.paragraphs.push_back({static_cast<int>(i)});
  }
  return text;
}

}  // namespace

std::optional<Bytes> functionReply(BytesView command, const std::string& content, std::string& error) {
  const RecognitionFunctionInfo* info = nullptr;
  for (const auto& f : kRecognitionFunctions) {
    if (f.command == command) info = &f;
  }
  if (!info) {
    error = "no recognition function is called so";
    return std::nullopt;
  }
  const json parsed = json::parse(content, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    error = "the content is no JSON object";
    return std::nullopt;
  }
  try {
    std::string body;
    if (info->function == RecognitionFunction::Table) {
      TableResult result{{}, textOf(parsed)};
      for (const auto& t : parsed.value("tables", json::array())) {
        Table table{t.at("rows").get<int>(), t.at("cols").get<int>(), boxOf(t), false, {}};
        for (const auto& c : t.value("cells", json::array())) {
          table.cells.push_back({c.at("row").get<int>(), c.at("col").get<int>(), c.value("row_span", 1), c.value("col_span", 1),
                                 c.value("words", ""), boxOf(c)});
        }
        result.tables.push_back(std::move(table));
      }
      body = tablesJson(result, 1234);
    } else if (info->function == RecognitionFunction::Code) {
      CodeResult result{{}, textOf(parsed)};
      for (const auto& c : parsed.value("codes", json::array())) {
        result.codes.push_back({c.at("type").get<std::string>(), c.at("text").get<std::string>(), boxOf(c)});
      }
      body = codesJson(result, 1234);
    } else {
      body = textJson(info->function, textOf(parsed), 1234);
    }
    return functionReplyFrame(info->function, body);
  } catch (const json::exception& e) {
    error = std::string("content: ") + e.what();
    return std::nullopt;
  }
}

}  // namespace molan::script

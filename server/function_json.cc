#include "server/function_json.h"

#include "link/frame.h"
#include "server/recognition_json.h"

namespace molan::server {
namespace {

const RecognitionFunctionInfo& infoOf(RecognitionFunction function) {
  return kRecognitionFunctions[static_cast<size_t>(function)];
}

struct Style {
  const char* colon;
  const char* comma;
  bool compact;
};
constexpr Style kCompact{":", ",", true};
constexpr Style kSpaced{": ", ", ", false};

void member(std::string& out, const Style& s, const char* name) {
  out += '"';
  out += name;
  out += '"';
  out += s.colon;
}

void number(std::string& out, const Style& s, const char* name, long long value) {
  member(out, s, name);
  out += std::to_string(value);
}

void text(std::string& out, const Style& s, const char* name, const std::string& utf8) {
  member(out, s, name);
  out += '"' + jsonEscape(utf8, s.compact) + '"';
}

void location(std::string& out, const Style& s, const PixelBox& box) {
  member(out, s, "location");
  out += '{';
  number(out, s, "top", box.top);
  out += s.comma;
  number(out, s, "left", box.left);
  out += s.comma;
  number(out, s, "width", box.width);
  out += s.comma;
  number(out, s, "height", box.height);
  out += '}';
}

void cell(std::string& out, const Style& s, const TableCell& c) {
  out += '{';
  number(out, s, "row", c.row);
  out += s.comma;
  number(out, s, "col", c.col);
  out += s.comma;
  number(out, s, "row_span", c.rowSpan);
  out += s.comma;
  number(out, s, "col_span", c.colSpan);
  out += s.comma;
  text(out, s, "words", c.words);
  out += s.comma;
  location(out, s, c.location);
  out += '}';
}

void table(std::string& out, const Style& s, const Table& t) {
  out += '{';
  number(out, s, "rows", t.rows);
  out += s.comma;
  number(out, s, "cols", t.cols);
  out += s.comma;
  location(out, s, t.location);
  out += s.comma;
  member(out, s, "cells");
  out += '[';
  for (size_t i = 0; i < t.cells.size(); ++i) {
    if (i > 0) out += s.comma;
    cell(out, s, t.cells[i]);
  }
  out += "]}";
}

// The text's JSON with `extra` (members, each preceded by the style's comma)
// added: before "paragraphs_result" in the spaced style, at the end in the compact one.
std::string withMembers(RecognitionFunction function, const OcrResult& result, uint64_t logId, const std::string& extra) {
  const bool spaced = infoOf(function).style == ReplyStyle::Spaced;
  std::string json = recognitionJson(spaced ? RecognitionKind::Accurate : RecognitionKind::Standard, result, logId);
  if (extra.empty()) return json;
  if (spaced) {
    // "paragraphs_result" is the last member; escaped texts hold no bare quote.
    const size_t at = json.rfind(", \"paragraphs_result\": [");
    json.insert(at, extra);
  } else {
    json.insert(json.size() - 1, extra);
  }
  return json;
}

}  // namespace

std::string tablesJson(const TableResult& result, uint64_t logId) {
  const Style& s = kSpaced;
  std::string extra = s.comma;
  member(extra, s, "tables_result");
  extra += '[';
  for (size_t i = 0; i < result.tables.size(); ++i) {
    if (i > 0) extra += s.comma;
    table(extra, s, result.tables[i]);
  }
  extra += ']';
  extra += s.comma;
  number(extra, s, "tables_result_num", static_cast<long long>(result.tables.size()));
  return withMembers(RecognitionFunction::Table, result.text, logId, extra);
}

std::string codesJson(const CodeResult& result, uint64_t logId) {
  const Style& s = kCompact;
  std::string extra = s.comma;
  member(extra, s, "codes_result");
  extra += '[';
  for (size_t i = 0; i < result.codes.size(); ++i) {
    if (i > 0) extra += s.comma;
    extra += '{';
    text(extra, s, "type", result.codes[i].type);
    extra += s.comma;
    text(extra, s, "text", result.codes[i].text);
    extra += s.comma;
    location(extra, s, result.codes[i].location);
    extra += '}';
  }
  extra += ']';
  extra += s.comma;
  number(extra, s, "codes_result_num", static_cast<long long>(result.codes.size()));
  return withMembers(RecognitionFunction::Code, result.text, logId, extra);
}

std::string textJson(RecognitionFunction function, const OcrResult& result, uint64_t logId) {
  return withMembers(function, result, logId, "");
}

Bytes functionReplyFrame(RecognitionFunction function, const std::string& json) {
  Bytes frame = ReplyPrefix(infoOf(function).replyName);
  frame += json;
  frame += kSeparator;
  return frame;
}

}  // namespace molan::server

#pragma once
// The four recognition variants as both ends of the wire know them: word,
// command, reply name, price and the style of the result's JSON. One table
// drives the client's request, its reply scanning and its pages, and the
// server's request parser and result writer.
#include <array>

#include "base/bytes.h"

namespace molan {

enum class RecognitionKind { Standard, StandardWithPositions, Accurate, AccurateWithPositions };

// How the server writes the JSON of a kind's result: without blanks, or with
// one blank after every colon and every comma between members.
enum class ReplyStyle { Compact, Spaced };

struct RecognitionKindInfo {
  RecognitionKind kind;
  BytesView word;            // 标准, 标准含位置, 高精度, 高精度含位置
  BytesView command;         // 通用文字识别_标准
  BytesView replyName;       // 通用文字识别_标准返回
  BytesView noReplyMessage;  // 通用文字识别_标准未响应
  BytesView pageName;        // 通用_通用文字识别_标准: CaptureTarget and the middle of control names
  bool positions;            // the reply carries a box for every recognised line
  int cost;                  // 眼泪 named by the balance message; never computed with
  ReplyStyle style;
};

inline constexpr std::array<RecognitionKindInfo, 4> kRecognitionKinds = {{
    {RecognitionKind::Standard, "标准", "通用文字识别_标准", "通用文字识别_标准返回",
     "通用文字识别_标准未响应", "通用_通用文字识别_标准", false, 2, ReplyStyle::Compact},
    {RecognitionKind::StandardWithPositions, "标准含位置", "通用文字识别_标准含位置",
     "通用文字识别_标准含位置返回", "通用文字识别_标准含位置未响应", "通用_通用文字识别_标准含位置",
     true, 4, ReplyStyle::Compact},
    {RecognitionKind::Accurate, "高精度", "通用文字识别_高精度", "通用文字识别_高精度返回",
     "通用文字识别_高精度未响应", "通用_通用文字识别_高精度", false, 6, ReplyStyle::Spaced},
    {RecognitionKind::AccurateWithPositions, "高精度含位置", "通用文字识别_高精度含位置",
     "通用文字识别_高精度含位置返回", "通用文字识别_高精度含位置未响应",
     "通用_通用文字识别_高精度含位置", true, 8, ReplyStyle::Spaced},
}};

static_assert([] {
  for (size_t i = 0; i < kRecognitionKinds.size(); ++i) {
    if (static_cast<size_t>(kRecognitionKinds[i].kind) != i) return false;
  }
  return true;
}(), "the kind table is indexed by RecognitionKind");

constexpr const RecognitionKindInfo& kindInfo(RecognitionKind kind) {
  return kRecognitionKinds[static_cast<size_t>(kind)];
}

// The recognition functions beyond 通用文字识别. Each is one command in the
// kinds' pattern: "<function>_<variant>" with the encoded picture as its one
// field, answered "<function>_<variant>返回" with the kinds' statuses or a
// result JSON in the variant's style (标准 compact, 高精度 spaced) that carries
// "words_result" and "paragraphs_result" like a kind without positions, plus
// the function's own member (server/README.md describes each).
enum class RecognitionFunction { Table, Code, Digits, Handwriting };

struct RecognitionFunctionInfo {
  RecognitionFunction function;
  BytesView command;         // 表格文字识别_高精度
  BytesView replyName;       // 表格文字识别_高精度返回
  BytesView noReplyMessage;  // 表格文字识别_高精度未响应
  BytesView pageName;        // 通用_表格文字识别_高精度
  int cost;                  // the server's default charge in 眼泪
  ReplyStyle style;
};

inline constexpr std::array<RecognitionFunctionInfo, 4> kRecognitionFunctions = {{
    {RecognitionFunction::Table, "表格文字识别_高精度", "表格文字识别_高精度返回", "表格文字识别_高精度未响应",
     "通用_表格文字识别_高精度", 8, ReplyStyle::Spaced},
    {RecognitionFunction::Code, "二维码识别_标准", "二维码识别_标准返回", "二维码识别_标准未响应",
     "通用_二维码识别_标准", 2, ReplyStyle::Compact},
    {RecognitionFunction::Digits, "数字识别_标准", "数字识别_标准返回", "数字识别_标准未响应", "通用_数字识别_标准", 2,
     ReplyStyle::Compact},
    {RecognitionFunction::Handwriting, "手写文字识别_高精度", "手写文字识别_高精度返回", "手写文字识别_高精度未响应",
     "通用_手写文字识别_高精度", 6, ReplyStyle::Spaced},
}};

static_assert([] {
  for (size_t i = 0; i < kRecognitionFunctions.size(); ++i) {
    if (static_cast<size_t>(kRecognitionFunctions[i].function) != i) return false;
  }
  return true;
}(), "the function table is indexed by RecognitionFunction");

constexpr const RecognitionFunctionInfo& functionInfo(RecognitionFunction function) {
  return kRecognitionFunctions[static_cast<size_t>(function)];
}

// The request frame: tags, the kind's command, the payload, each followed by
// the separator.
Bytes buildRecognitionRequest(RecognitionKind kind, BytesView payload);

}  // namespace molan

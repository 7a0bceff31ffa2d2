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

// The request frame: tags, the kind's command, the payload, each followed by
// the separator.
Bytes buildRecognitionRequest(RecognitionKind kind, BytesView payload);

}  // namespace molan

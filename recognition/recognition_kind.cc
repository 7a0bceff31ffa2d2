#include "recognition/recognition_kind.h"

#include <string>

#include "link/frame.h"

namespace molan {

std::optional<RecognitionKind> kindOfPageName(BytesView pageName) {
  for (const auto& info : kRecognitionKinds) {
    if (info.pageName == pageName) return info.kind;
  }
  return std::nullopt;
}

Bytes pageControlName(BytesView prefix, RecognitionKind kind, BytesView role) {
  Bytes name(prefix);
  name.append(kindInfo(kind).pageName).append("_").append(role);
  return name;
}

Bytes balanceTooLowMessage(RecognitionKind kind) {
  Bytes text("个人或公共每日免费识别次数已达上限，本次识别需要扣除");
  text.append(std::to_string(kindInfo(kind).cost));
  text.append("眼泪，当前余额不足，无法完成本次识别。");
  return text;
}

size_t largestSendablePicture(RecognitionKind kind) {
  const size_t fields = buildRecognitionRequest(kind, "").size();
  return (kMaxPackSize - fields) / 4 * 3;
}

Bytes pictureTooLargeMessage(RecognitionKind kind) {
  Bytes text("图片过大，无法识别（不能超过");
  text.append(std::to_string(largestSendablePicture(kind) / 1024));
  text.append("KB）");
  return text;
}

}  // namespace molan

#pragma once
// What the client's pages make of the recognition kinds (link/recognition_kinds.h):
// page and control names, and the messages that name a kind's price or limit.
#include <optional>

#include "base/bytes.h"
#include "link/recognition_kinds.h"

namespace molan {

// The kind whose page name is `pageName`; none for any other text.
std::optional<RecognitionKind> kindOfPageName(BytesView pageName);

// Design name of one of a page's controls: prefix + page name + "_" + role,
// e.g. ("画板_", kind, "原图") -> 画板_通用_通用文字识别_标准_原图.
Bytes pageControlName(BytesView prefix, RecognitionKind kind, BytesView role);

// The message shown when the balance cannot pay for a recognition of `kind`.
Bytes balanceTooLowMessage(RecognitionKind kind);

// The largest picture, in bytes, whose request of `kind` can fit in one pack.
// A payload is never shorter than its base64 text (4 characters for every 3
// bytes begun), so a larger picture can never be sent, whatever its bytes;
// a smaller one may still be refused when its escapes make it too long.
size_t largestSendablePicture(RecognitionKind kind);
// Told when a picture is larger than that: 图片过大，无法识别（不能超过3071KB）.
Bytes pictureTooLargeMessage(RecognitionKind kind);
// Told when a chosen or dropped picture file cannot be read.
inline constexpr BytesView kUnreadablePictureMessage = "无法读取图片文件";

}  // namespace molan

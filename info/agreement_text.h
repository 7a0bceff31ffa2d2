#pragma once
// The fixed user agreement ("墨澜服务协议"): GBK text, lines separated by CR LF,
// no line break after the last line (the date line).
#include "base/bytes.h"

namespace molan {

Bytes agreementText();

}  // namespace molan

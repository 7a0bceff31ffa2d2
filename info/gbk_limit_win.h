#pragma once
// An edit box that holds at most a number of GBK bytes (an edit box's own
// limit counts UTF-16 characters). Typing that would pass the limit is
// refused, a paste inserts only the whole characters that fit, and text set
// from outside is cut to the limit.
#include <windows.h>

#include <cstddef>

namespace molan::info {

void limitGbkBytes(HWND edit, size_t maxBytes);

}  // namespace molan::info

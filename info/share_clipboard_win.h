#pragma once
// What ShareWindow puts on the clipboard. Both replace the clipboard's whole
// content and return false when the clipboard could not be opened or refused
// the data; the caller does not report failures.
#include <windows.h>

#include "base/bytes.h"

namespace molan::info {

// GBK text as CF_TEXT: a movable block of text length + 1 bytes, the text
// and its zero terminator. CF_UNICODETEXT of the same text and CF_LOCALE
// (Chinese, PRC) go with it, so that programs reading Unicode text get the
// same characters whatever the system's code page.
bool putGbkTextOnClipboard(HWND owner, BytesView gbk);

// A device-dependent copy of `picture` (compatible with the screen) as
// CF_BITMAP; the clipboard owns the copy, `picture` stays the caller's.
bool putBitmapOnClipboard(HWND owner, HBITMAP picture);

}  // namespace molan::info

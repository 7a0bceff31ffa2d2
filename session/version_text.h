#pragma once
// The rules of version texts, shared by the old-copy cleanup, the update check
// and the about window. A version text is the FileVersion string of an
// executable (GBK text), shown and compared in a short form of major.minor.
#include "base/bytes.h"

namespace molan {

// What callers put into an error text when they want to tell "not read" apart
// from "no version": the start-up cleanup and the update check use it.
inline constexpr BytesView kFileNameErrorText = "取文件名出错";
// Written into the error text for a path that is not a full path.
inline constexpr BytesView kBadPathErrorText = "当前文件名不符合规范";

// The short form: a text of exactly four "."-separated parts (1.0.0.5) is cut
// to its first two (1.0); any other text is returned unchanged. Parts are
// counted as splitText counts them (an empty rest after a last "." is none).
Bytes shortVersionForm(BytesView version);

// Major: the integer value of the text before the first "."; minor: that of
// the text after the last "."; both 0 for a text without ".". The integer
// value is that of the leading decimal digits after blanks and an optional
// sign (0 when there are none).
int64_t versionMajor(BytesView version);
int64_t versionMinor(BytesView version);

// True when version a is older than version b: a smaller major, or an equal
// major and a smaller minor. Equal versions are not older.
bool isOlderVersion(BytesView a, BytesView b);

// True when the first character, upper-cased, is a letter A-Z and the path
// holds ":\" or ":/" somewhere.
bool isFullPath(BytesView path);

// The text before the first occurrence of the separator, and the text after
// the last one; empty text when the separator does not occur. Occurrences are
// found at GBK character boundaries.
Bytes textBeforeFirst(BytesView text, BytesView separator);
Bytes textAfterLast(BytesView text, BytesView separator);

}  // namespace molan

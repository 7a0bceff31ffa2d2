#pragma once
// The text of a recognised line as a reader sees it. The scanner cuts a
// line's text out of the reply's JSON with fixed markers, escapes and all;
// what the pages show, copy and export is the text those escapes stand for.
#include "base/bytes.h"

namespace molan {

// GBK text of a JSON string's contents (without its quotes) -> GBK text with
// its escapes decoded: \" \\ \/ \b \f \n \r \t, and \uXXXX (a surrogate pair
// is one character). A character GBK cannot hold, a lone surrogate and
// U+0000 come out as "?". An escape that JSON does not know (or a \u without
// four hexadecimal digits) is kept as it stands. Steps over GBK characters,
// so a trail byte that happens to be "\" is never taken for an escape.
Bytes decodeJsonEscapes(BytesView text);

}  // namespace molan

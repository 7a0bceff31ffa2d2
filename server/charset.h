#pragma once
// GBK <-> UTF-8 with iconv, for the few places where the server meets UTF-8:
// its log, the admin command line and an announcement file kept in UTF-8.
#include <optional>
#include <string>

#include "base/bytes.h"

namespace molan::server {

std::optional<std::string> gbkToUtf8(BytesView gbk);
std::optional<Bytes> utf8ToGbk(std::string_view utf8);

// For logs and the operator's terminal: the UTF-8 form, or the bytes with
// every non-ASCII byte as \xNN when they are not GBK. Control characters
// never pass raw (they could drive the terminal): C0 and DEL as \xNN, C1 as
// \u00NN.
std::string printable(BytesView gbk);
// A user's message on one line of output: as printable(), with CR, LF and
// TAB as \r, \n, \t and the backslash itself as \\, so the message cannot
// forge lines of the listing and its text can be recovered exactly.
std::string printableMessage(BytesView gbk);

}  // namespace molan::server

#pragma once
// Replies of the recognition functions for scenarios, written by the
// server's own JSON writers (server/function_json.h), so a scripted reply is
// byte for byte what molan-server sends for the same content. The content
// is given as JSON (UTF-8):
//   {"lines": ["text", ...],            the words_result texts, in order
//    "paragraphs": [[0, 1], [2]],       optional; one paragraph per line when left out
//    "tables": [{"rows": R, "cols": C, "location": {...},
//                "cells": [{"row", "col", "row_span", "col_span", "words", "location"}]}],
//    "codes": [{"type", "text", "location"}]}
// Locations ({"top", "left", "width", "height"}) and spans may be left out
// (0 and 1). Tables belong to 表格文字识别, codes to 二维码识别.
#include <optional>
#include <string>

#include "base/bytes.h"

namespace molan::script {

// The whole reply frame for the function whose command is `command` (GBK);
// nothing, with `error` set, for an unknown command or content that does not fit.
std::optional<Bytes> functionReply(BytesView command, const std::string& content, std::string& error);

}  // namespace molan::script

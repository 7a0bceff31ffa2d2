#pragma once
// The JSON of the recognition functions' replies (kRecognitionFunctions).
// Each is the JSON of a kind without positions in the function's style
// (标准 compact, 高精度 spaced: recognition_json.h), so the client's scanner
// reads its text, with the function's own member added where the scanner's
// markers allow: in the spaced style before "paragraphs_result" (which
// stays last), in the compact style at the end.
//
// 表格文字识别_高精度 (spaced): "tables_result": [{"rows": R, "cols": C,
//   "location": {...}, "cells": [{"row", "col", "row_span", "col_span",
//   "words", "location"}]}], "tables_result_num": T
// 二维码识别_标准 (compact): "codes_result":[{"type","text","location"}],
//   "codes_result_num":K
// 数字识别_标准 and 手写文字识别_高精度: the text alone.
// A location is {"top", "left", "width", "height"} in pixels of the picture.
#include <cstdint>
#include <string>

#include "base/bytes.h"
#include "link/recognition_kinds.h"
#include "server/function_result.h"

namespace molan::server {

std::string tablesJson(const TableResult& result, uint64_t logId);
std::string codesJson(const CodeResult& result, uint64_t logId);
// 数字识别 and 手写文字识别: the text in the function's style.
std::string textJson(RecognitionFunction function, const OcrResult& result, uint64_t logId);

// The reply frame: the function's reply prefix, `json`, the separator.
Bytes functionReplyFrame(RecognitionFunction function, const std::string& json);

}  // namespace molan::server

#pragma once
// 表格文字识别: the tables of a picture, cell by cell, read with a text
// engine through its ordinary interface. Ruling lines are found first and
// wiped out of the picture the engine reads (they only disturb it); the
// recognised lines are put into the cells; cells the engine read as one line
// across a border are read again on their own. The text of the reply holds
// every line of the picture in reading order, a table as one line per row.
#include <optional>

#include "base/bytes.h"
#include "server/function_result.h"
#include "server/recognition_engine.h"

namespace molan::server {

std::optional<TableResult> readTables(RecognitionEngine& engine, BytesView picture, long long maxPixels,
                                      OcrFailure* failure, const OcrDeadline& deadline = {});

}  // namespace molan::server

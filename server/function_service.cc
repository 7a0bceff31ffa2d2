#include "server/function_service.h"

#include "server/code_reader.h"
#include "server/function_json.h"
#include "server/recognition_json.h"
#include "server/table_reader.h"

namespace molan::server {

std::optional<Bytes> runFunction(RecognitionFunction function, EngineSet& engines, BytesView picture,
                                 long long maxPixels, const OcrDeadline& deadline, OcrFailure* failure) {
  std::string json;
  switch (function) {
    case RecognitionFunction::Table: {
      const auto tables = readTables(engines.forMode(OcrMode::kAccurate), picture, maxPixels, failure, deadline);
      if (!tables) return std::nullopt;
      json = tablesJson(*tables, nextLogId());
      break;
    }
    case RecognitionFunction::Code: {
      const auto codes = readCodes(picture, maxPixels, failure);
      if (!codes) return std::nullopt;
      json = codesJson(*codes, nextLogId());
      break;
    }
    case RecognitionFunction::Digits: {
      const auto text = engines.digits().recognize(picture, OcrMode::kStandard, maxPixels, failure, deadline);
      if (!text) return std::nullopt;
      json = textJson(function, *text, nextLogId());
      break;
    }
    case RecognitionFunction::Handwriting: {
      // 高精度's own engine: no handwriting model from the registries read
      // handwriting-like pictures better (server/README.md gives the figures).
      const auto text = engines.forMode(OcrMode::kAccurate).recognize(picture, OcrMode::kAccurate, maxPixels, failure, deadline);
      if (!text) return std::nullopt;
      json = textJson(function, *text, nextLogId());
      break;
    }
  }
  return functionReplyFrame(function, json);
}

}  // namespace molan::server

#pragma once
// Which engine serves which kind, and the engines of one recognition worker.
// 标准 runs Tesseract unless configured otherwise; 高精度 runs PP-OCR when its
// models are present (or when asked for, which then requires them).
#include <memory>
#include <optional>
#include <string>

#include "server/config.h"
#include "server/recognition_engine.h"

namespace molan::server {

class DigitEngine;
class OcrEngine;

enum class EngineKind { kTesseract, kPpOcr };

struct EngineChoice {
  EngineKind standard = EngineKind::kTesseract;
  EngineKind accurate = EngineKind::kTesseract;
  std::string modelsDir;  // the PP-OCR models' folder
  std::string note;       // why 高精度 fell back to Tesseract, or empty
};

// The engines the settings ask for; an unset `engine-accurate` becomes
// ppocr when the models' files are present.
EngineChoice chooseEngines(const ServerConfig& config);

// For the start-up log: "engines: 标准 tesseract (chi_sim+eng), 高精度 ppocr
// (DIR, loaded on the first request)".
std::string describeEngines(const EngineChoice& choice, const ServerConfig& config);

// One worker's engines: each engine named in the choice is made once and
// serves every kind that names it. Tesseract loads at init; PP-OCR's
// networks load on the first recognition that runs it.
class EngineSet {
 public:
  EngineSet();
  ~EngineSet();
  EngineSet(const EngineSet&) = delete;
  EngineSet& operator=(const EngineSet&) = delete;

  // False with a message when an engine does not load (unknown Tesseract
  // languages) or PP-OCR's model files are missing.
  bool init(const EngineChoice& choice, const ServerConfig& config, std::string* error);

  RecognitionEngine& forMode(OcrMode mode);
  // 数字识别's engine, restricted to the characters of numbers (digit_engine.h).
  RecognitionEngine& digits();

 private:
  std::unique_ptr<OcrEngine> tesseract_;
  std::unique_ptr<RecognitionEngine> ppocr_;  // PP-OCR, its networks loaded on first use
  std::unique_ptr<DigitEngine> digits_;
  RecognitionEngine* standard_ = nullptr;
  RecognitionEngine* accurate_ = nullptr;
};

}  // namespace molan::server

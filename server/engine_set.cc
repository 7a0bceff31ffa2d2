#include "server/engine_set.h"

#include "server/digit_engine.h"
#include "server/ocr_engine.h"
#include "server/ppocr_engine.h"

namespace molan::server {
namespace {

// Narrow literals are GBK in this build; the log is UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

EngineKind kindOf(const std::string& name) { return name == "ppocr" ? EngineKind::kPpOcr : EngineKind::kTesseract; }

std::string describe(EngineKind kind, const EngineChoice& choice, const ServerConfig& config) {
  if (kind == EngineKind::kPpOcr) return "ppocr (" + choice.modelsDir + ")";
  return "tesseract (" + config.languages + ")";
}

}  // namespace

EngineChoice chooseEngines(const ServerConfig& config) {
  EngineChoice choice;
  choice.modelsDir = config.ocrModels.empty() ? defaultOcrModelsDir() : config.ocrModels;
  choice.standard = kindOf(config.engineStandard);
  if (!config.engineAccurate.empty()) {
    choice.accurate = kindOf(config.engineAccurate);
  } else if (ocrModelsPresent(choice.modelsDir)) {
    choice.accurate = EngineKind::kPpOcr;
  } else {
    choice.accurate = EngineKind::kTesseract;
    choice.note = "no PP-OCR models in " + choice.modelsDir + " (scripts/setup-ocr-models prepares them)";
  }
  return choice;
}

std::string describeEngines(const EngineChoice& choice, const ServerConfig& config) {
  std::string text = "engines: " + utf8(u8"标准 ") + describe(choice.standard, choice, config) + ", " + utf8(u8"高精度 ") +
                     describe(choice.accurate, choice, config);
  if (!choice.note.empty()) text += "; " + choice.note;
  return text;
}

EngineSet::EngineSet() = default;
EngineSet::~EngineSet() = default;

bool EngineSet::init(const EngineChoice& choice, const ServerConfig& config, std::string* error) {
  for (const EngineKind kind : {choice.standard, choice.accurate}) {
    if (kind == EngineKind::kTesseract && !tesseract_) {
      tesseract_ = std::make_unique<OcrEngine>();
      if (!tesseract_->init(config.tessdata, config.languages, error)) return false;
    }
    if (kind == EngineKind::kPpOcr && !ppocr_) {
      ppocr_ = std::make_unique<PpOcrEngine>();
      if (!ppocr_->init(choice.modelsDir, error)) return false;
    }
  }
  auto engine = [&](EngineKind kind) -> RecognitionEngine* {
    return kind == EngineKind::kPpOcr ? static_cast<RecognitionEngine*>(ppocr_.get()) : tesseract_.get();
  };
  digits_ = std::make_unique<DigitEngine>();
  digits_->configure(config.tessdata, config.languages);  // loaded by the first 数字识别
  standard_ = engine(choice.standard);
  accurate_ = engine(choice.accurate);
  return true;
}

RecognitionEngine& EngineSet::forMode(OcrMode mode) { return mode == OcrMode::kAccurate ? *accurate_ : *standard_; }

RecognitionEngine& EngineSet::digits() { return *digits_; }

}  // namespace molan::server

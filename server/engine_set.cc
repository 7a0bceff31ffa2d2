#include "server/engine_set.h"

#include <chrono>
#include <cstdio>

#include "server/digit_engine.h"
#include "server/ocr_engine.h"
#include "server/ppocr_engine.h"

namespace molan::server {
namespace {

// Narrow literals are GBK in this build; the log is UTF-8.
std::string utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

EngineKind kindOf(const std::string& name) { return name == "ppocr" ? EngineKind::kPpOcr : EngineKind::kTesseract; }

std::string describe(EngineKind kind, const EngineChoice& choice, const ServerConfig& config) {
  if (kind == EngineKind::kPpOcr) return "ppocr (" + choice.modelsDir + ", loaded on the first request)";
  return "tesseract (" + config.languages + ")";
}

}  // namespace

// PP-OCR's networks (about 200-300 MB per worker with their buffers) are
// loaded by the first recognition that needs them, on that worker's thread,
// so a server whose clients use only 标准 never holds them. A failed load is
// logged, answered 服务器异常：文字识别失败 and tried again by the next request
// (the models may be prepared meanwhile).
class DeferredPpOcr : public RecognitionEngine {
 public:
  explicit DeferredPpOcr(std::string dir) : dir_(std::move(dir)) {}

  std::optional<OcrResult> recognize(BytesView picture, OcrMode mode, long long maxPixels, OcrFailure* failure,
                                     const OcrDeadline& deadline) override {
    if (!engine_) {
      const auto started = std::chrono::steady_clock::now();
      auto engine = std::make_unique<PpOcrEngine>();
      std::string error;
      if (!engine->init(dir_, &error)) {
        std::fprintf(stderr, "PP-OCR not loaded: %s\n", error.c_str());
        if (failure) failure->reason = "：文字识别失败";
        return std::nullopt;
      }
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      std::fprintf(stderr, "PP-OCR networks loaded in %lld ms\n", static_cast<long long>(ms.count()));
      engine_ = std::move(engine);
    }
    return engine_->recognize(picture, mode, maxPixels, failure, deadline);
  }

 private:
  std::string dir_;
  std::unique_ptr<PpOcrEngine> engine_;
};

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
      // The files are checked now; the networks load on first use.
      if (const std::string missing = missingOcrModelFile(choice.modelsDir); !missing.empty()) {
        if (error) *error = missing;
        return false;
      }
      ppocr_ = std::make_unique<DeferredPpOcr>(choice.modelsDir);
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

#pragma once
// The PP-OCR engine: a DB text detector finds the lines, each line is cut out
// upright and read by a CTC recogniser at the model's height, with the
// direction classifier deciding which way up a vertical line is read. Runs
// the prepared ONNX models (scripts/setup-ocr-models) with OpenCV's DNN
// module; one engine per worker thread, as with Tesseract.
#include <memory>
#include <optional>
#include <string>

#include "server/recognition_engine.h"

namespace molan::server {

// The prepared models' default folder: $MOLAN_OCR_MODELS, else
// ~/.cache/molan/ocr-models (where scripts/setup-ocr-models puts them).
std::string defaultOcrModelsDir();

// Whether `dir` holds the files the engine loads (not whether they load).
bool ocrModelsPresent(const std::string& dir);
// "" when it does, else a message naming the first file missing.
std::string missingOcrModelFile(const std::string& dir);

// The detector's input size for a picture of `cols` × `rows` pixels: scaled
// down to at most kDetectorMaxSide on its longer side, then padded to
// multiples of 32 (so every size is a multiple of 32 up to the cap).
constexpr int kDetectorMaxSide = 2400;
struct DetectorInput {
  double scale;                    // picture → detector input, at most 1
  int scaledWidth, scaledHeight;   // the picture scaled
  int width, height;               // and padded
};
DetectorInput detectorInputSize(int cols, int rows);

// Wall time of the last recognition's stages, in milliseconds (for benchmarks).
struct PpOcrStageTimes {
  double decode = 0;     // decoding, colour conversion, detector input
  double detect = 0;     // the detector network and DB post-processing
  double recognise = 0;  // cutting out, classifying and reading every line
  int lines = 0;         // lines read by the recogniser
  long long lineWidth = 0;  // their input widths together (pixels at the recogniser's height)
};

class PpOcrEngine : public RecognitionEngine {
 public:
  PpOcrEngine();
  ~PpOcrEngine() override;
  PpOcrEngine(const PpOcrEngine&) = delete;
  PpOcrEngine& operator=(const PpOcrEngine&) = delete;

  // Loads det.onnx, rec.onnx (a copy per OpenCV thread, at most 4), cls.onnx
  // and keys.txt from `dir` and runs the recogniser once to check that its
  // classes match the dictionary; false with a message naming what is
  // missing or broken.
  bool init(const std::string& dir, std::string* error);

  // Both modes are read alike. The deadline is checked before the
  // detector and before each line.
  std::optional<OcrResult> recognize(BytesView picture, OcrMode mode, long long maxPixels, OcrFailure* failure,
                                     const OcrDeadline& deadline = {}) override;

  const PpOcrStageTimes& lastStageTimes() const { return times_; }

  // Whether lines are decoded from the recogniser's logits (its final
  // softmax skipped, as checked at load) rather than from its output.
  bool decodesLogits() const;
  // Copies of the recogniser, one per OpenCV thread at init (cv::setNumThreads
  // first), at most 4: that many lines of a picture are read at once.
  int recogniserCopies() const;

 private:
  PpOcrStageTimes times_;
  struct Nets;
  std::unique_ptr<Nets> nets_;
};

}  // namespace molan::server

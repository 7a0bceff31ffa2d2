#pragma once
// The steps of PP-OCR around its two networks that are plain computation:
// text boxes from the detector's probability map (DB post-processing), text
// from the recogniser's per-step class scores (CTC greedy decoding), and
// reading order and paragraphs from line boxes.
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "server/ocr_result.h"

namespace molan::server {

// DB post-processing: PaddleOCR's defaults, except the unclip ratio (2.0, not
// 1.5), which on screenshots kept line-final punctuation and word gaps that
// the tighter boxes cut off (accuracy.py: 0.987-0.989 → 0.995 at 16-24 px).
struct DbParams {
  float binaryThreshold = 0.3f;  // a pixel is text above this probability
  float boxThreshold = 0.6f;     // a region is kept when its mean probability is above this
  float unclipRatio = 2.0f;      // the shrunk text kernel grows back by area * ratio / perimeter
  int minSize = 3;               // regions whose shorter side is below this are noise
  int maxCandidates = 1000;
};

// Text regions of `probability` (CV_32F, one value per input pixel), grown
// back to the text's extent, in the map's coordinates.
std::vector<cv::RotatedRect> dbBoxes(const cv::Mat& probability, const DbParams& params);

// One character the decoder kept: its class, the steps it was the best
// class in (first to last), and how likely its width partner (the other
// form of a punctuation mark, as `partners` names it) was at its first step,
// relative to it: 0 without one.
struct CtcGlyph {
  int cls = 0;
  int first = 0, last = 0;
  float partnerRatio = 0.0f;
  float yenRatio = 0.0f;  // the same for ￥ (the class `yen`), when this is not ￥
};

struct CtcText {
  std::string text;         // UTF-8
  float confidence = 0.0f;  // mean score of the kept steps, 0 when none
  std::vector<CtcGlyph> glyphs;
};

// What the recogniser's scores are: each step's class probabilities (a
// softmax's output) or the logits the softmax would take.
enum class CtcScores { kProbabilities, kLogits };

// Greedy CTC: the best class per step, repeats merged, class 0 (blank)
// dropped; class k >= 1 is `dictionary[k - 1]`. `scores` holds steps × classes.
// From logits, a kept step's probability is computed for that step alone
// (1 / the sum of exp(logit - best logit)); the best class is the same.
// `partners`, when given, maps each class to its width partner's class or -1;
// `yen` is the class of ￥ (or -1).
CtcText ctcGreedyDecode(const float* scores, int steps, int classes, const std::vector<std::string>& dictionary,
                        CtcScores kind = CtcScores::kProbabilities, const std::vector<int>* partners = nullptr,
                        int yen = -1);

// The recogniser's dictionary: one entry per line of `path`, then the blank
// " " the model adds as its last class. Empty when the file cannot be read.
std::vector<std::string> loadDictionary(const std::string& path);

// Lines in reading order grouped into paragraphs: lines that overlap
// horizontally with a gap under a line's height form one column block, read
// from top to bottom, left to right, which keeps the columns of a page apart;
// the paragraph rule (paragraphs.h) then splits each block.
OcrResult arrangeLines(std::vector<OcrLine> lines);

}  // namespace molan::server

#pragma once
// The PP-OCR line recogniser (CTC) as one or more copies of the network, so
// that the lines of a picture can be read at the same time on OpenCV's
// threads. A line's 48-px-high layers are too small for OpenCV to spread
// one line over two cores well (about 10 % faster for 30 % more CPU), while
// two lines on two cores take about half the time. One reader belongs to
// one engine and is used by one thread at a time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/dnn.hpp>

#include "base/bytes.h"
#include "server/ppocr_postprocess.h"

namespace molan::server {

class PpOcrLineReader {
 public:
  // Loads `copies` copies (at least 1) of the recogniser in `path` and runs
  // one on a check line: its classes must be the dictionary's entries and the
  // blank. Returns "" or what is wrong. `dictionary` must outlive the reader.
  std::string load(const std::string& path, int copies, const std::vector<std::string>* dictionary);

  // Whether lines are decoded from the logits of the recogniser's final
  // softmax (the softmax skipped), as a check run at load allowed.
  bool decodesLogits() const { return !logitsLayer_.empty(); }
  int copies() const { return static_cast<int>(nets_.size()); }

  // Reads lines 0..widths.size()-1, as many at once as there are copies and
  // OpenCV threads, longest first; `blobOf(i)` makes line i's blob
  // (1×3×48×widths[i]) right before it is read and may be called from any of
  // the threads at once. texts[i] is line i's reading, whatever the order
  // they ran in. `stop` is asked before each line (from any of the threads,
  // one at a time): once it names a reason, no further line starts and that
  // reason is returned; "：文字识别失败" when the network (or blobOf) failed;
  // "" when all were read.
  Bytes readAll(const std::vector<int>& widths, const std::function<cv::Mat(size_t)>& blobOf,
                const std::function<BytesView()>& stop, std::vector<CtcText>* texts);

 private:
  CtcText readOne(cv::dnn::Net& net, const cv::Mat& blob);

  std::vector<cv::dnn::Net> nets_;
  std::string logitsLayer_;  // the layer feeding the final softmax, or ""
  const std::vector<std::string>* dictionary_ = nullptr;
  std::vector<int> partners_;  // class → its punctuation width partner, or -1
  int yen_ = -1;               // the class of ￥
};

}  // namespace molan::server

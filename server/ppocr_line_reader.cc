#include "server/ppocr_line_reader.h"

#include "server/ppocr_text_fixes.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numeric>

#include <opencv2/core/utility.hpp>

namespace molan::server {
namespace {

constexpr int kCheckHeight = 48, kCheckWidth = 320;

// The layer feeding the recogniser's final Softmax (behind any Identity
// layers), or "" when the network does not end in one. Greedy decoding
// needs only the best class per step and, for the kept steps, its
// probability, so the softmax over all 6,625 classes of every step (about
// 5 % of a line) need not run.
std::string logitsLayerOf(cv::dnn::Net& net) {
  const std::vector<int> outputs = net.getUnconnectedOutLayers();
  if (outputs.size() != 1) return "";
  int id = outputs[0];
  for (int depth = 0; depth < 4; ++depth) {
    const cv::Ptr<cv::dnn::Layer> layer = net.getLayer(id);
    const std::vector<cv::Ptr<cv::dnn::Layer>> inputs = net.getLayerInputs(id);
    if (inputs.size() != 1) return "";
    if (layer->type == "Softmax") return inputs[0]->name;
    if (layer->type != "Identity") return "";
    id = net.getLayerId(inputs[0]->name);
  }
  return "";
}

// Whether `logits` (steps × classes) give `probabilities` back through a
// softmax over the classes, checked on the best class of every step.
bool softmaxOf(const cv::Mat& logits, const cv::Mat& probabilities) {
  if (logits.dims != 3 || probabilities.dims != 3 || logits.total() != probabilities.total()) return false;
  const int steps = logits.size[1], classes = logits.size[2];
  for (int t = 0; t < steps; ++t) {
    const float* l = logits.ptr<float>() + static_cast<size_t>(t) * classes;
    const float* p = probabilities.ptr<float>() + static_cast<size_t>(t) * classes;
    const int best = static_cast<int>(std::max_element(p, p + classes) - p);
    double total = 0;
    for (int k = 0; k < classes; ++k) total += std::exp(static_cast<double>(l[k] - l[best]));
    if (std::abs(1.0 / total - p[best]) > 1e-4) return false;
  }
  return true;
}

}  // namespace

std::string PpOcrLineReader::load(const std::string& path, int copies,
                                  const std::vector<std::string>* dictionary) {
  dictionary_ = dictionary;
  partners_ = punctuationPartners(*dictionary);
  yen_ = yenClass(*dictionary);
  nets_.clear();
  logitsLayer_.clear();
  for (int i = 0; i < std::max(1, copies); ++i) {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(path);
    if (net.empty()) return "is empty";
    net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
    net.setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
    // The line width changes with every line; fused, the recogniser reads
    // the same (its scores match to 2e-6) and about 5 % faster.
    net.enableFusion(true);
    nets_.push_back(std::move(net));
  }
  cv::Mat check(std::vector<int>{1, 3, kCheckHeight, kCheckWidth}, CV_32F);
  cv::randu(check, -1, 1);
  nets_[0].setInput(check);
  const cv::Mat out = nets_[0].forward().clone();
  const int classes = static_cast<int>(dictionary->size()) + 1;
  if (out.dims != 3 || out.size[2] != classes) {
    return "does not match keys.txt (" + std::to_string(out.dims == 3 ? out.size[2] : 0) + " classes for " +
           std::to_string(dictionary->size()) + " entries and the blank)";
  }
  // Decoding from the logits is used only when they are seen to give the
  // network's own output back.
  if (const std::string logits = logitsLayerOf(nets_[0]); !logits.empty()) {
    nets_[0].setInput(check);
    if (softmaxOf(nets_[0].forward(logits), out)) logitsLayer_ = logits;
  }
  return "";
}

CtcText PpOcrLineReader::readOne(cv::dnn::Net& net, const cv::Mat& blob) {
  net.setInput(blob);
  const cv::Mat scores = logitsLayer_.empty() ? net.forward() : net.forward(logitsLayer_);
  if (scores.dims != 3) throw cv::Exception(cv::Error::StsError, "recogniser output is not 3-D", __func__, __FILE__, __LINE__);
  CtcText text = ctcGreedyDecode(scores.ptr<float>(), scores.size[1], scores.size[2], *dictionary_,
                                 logitsLayer_.empty() ? CtcScores::kProbabilities : CtcScores::kLogits, &partners_, yen_);
  text.text = fixedLineText(text, *dictionary_, blob, scores.size[1]);
  return text;
}

Bytes PpOcrLineReader::readAll(const std::vector<int>& widths, const std::function<cv::Mat(size_t)>& blobOf,
                               const std::function<BytesView()>& stop, std::vector<CtcText>* texts) {
  texts->assign(widths.size(), CtcText{});
  if (nets_.empty()) return "：文字识别失败";
  if (nets_.size() == 1 || widths.size() < 2) {
    // One at a time, each line free to use OpenCV's threads inside.
    for (size_t i = 0; i < widths.size(); ++i) {
      if (const BytesView why = stop(); !why.empty()) return Bytes(why);
      try {
        (*texts)[i] = readOne(nets_[0], blobOf(i));
      } catch (const cv::Exception&) {
        return "：文字识别失败";
      }
    }
    return "";
  }
  // Longest lines first, so that the last lines to start are short ones
  // and the threads finish together. Each running line holds one copy of
  // the network; its layers run single-threaded inside (OpenCV does not
  // nest parallel loops).
  std::vector<size_t> order(widths.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return widths[a] > widths[b]; });
  std::mutex mutex;
  std::condition_variable freed;
  std::vector<bool> busy(nets_.size(), false);
  Bytes outcome;
  cv::parallel_for_(cv::Range(0, static_cast<int>(order.size())), [&](const cv::Range& range) {
    for (int k = range.start; k < range.end; ++k) {
      size_t copy = 0;
      {
        std::unique_lock lock(mutex);
        if (outcome.empty()) outcome = Bytes(stop());
        if (!outcome.empty()) return;
        freed.wait(lock, [&] { return std::find(busy.begin(), busy.end(), false) != busy.end(); });
        copy = static_cast<size_t>(std::find(busy.begin(), busy.end(), false) - busy.begin());
        busy[copy] = true;
      }
      CtcText text;
      bool failed = false;
      try {
        text = readOne(nets_[copy], blobOf(order[static_cast<size_t>(k)]));
      } catch (const std::exception&) {  // nothing may leave a parallel loop's body
        failed = true;
      }
      {
        std::lock_guard lock(mutex);
        busy[copy] = false;
        if (failed && outcome.empty()) outcome = "：文字识别失败";
        (*texts)[order[static_cast<size_t>(k)]] = std::move(text);
      }
      freed.notify_one();
    }
  }, static_cast<double>(order.size()));
  return outcome;
}

}  // namespace molan::server

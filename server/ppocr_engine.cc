#include "server/ppocr_engine.h"

#include <leptonica/allheaders.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

#include "server/cjk_spacing.h"
#include "server/picture_decode.h"
#include "server/ppocr_line_cut.h"
#include "server/ppocr_line_reader.h"
#include "server/ppocr_postprocess.h"

namespace molan::server {
namespace {

constexpr int kRecHeight = 48;        // the recogniser's input height
constexpr int kRecMinWidth = 320;     // short lines are padded to this width, as in training
constexpr int kRecMaxWidth = 3200;
constexpr int kMaxRecognisers = 4;    // lines of one picture read at once
constexpr int kClsHeight = 48, kClsWidth = 192;
constexpr float kMinLineConfidence = 0.5f;  // lines read with less are noise, not text
constexpr const char* kFiles[] = {"det.onnx", "rec.onnx", "cls.onnx", "keys.txt"};

std::optional<OcrResult> fail(OcrFailure* failure, BytesView reason) {
  if (failure) failure->reason = Bytes(reason);
  return std::nullopt;
}

// A Leptonica picture of any depth as 8-bit BGR, the channel order the models were trained on.
cv::Mat toBgr(Pix* pix) {
  Pix* rgb = pixConvertTo32(pix);
  if (!rgb) return {};
  const int w = pixGetWidth(rgb), h = pixGetHeight(rgb);
  cv::Mat out(h, w, CV_8UC3);
  for (int y = 0; y < h; ++y) {
    const l_uint32* row = pixGetData(rgb) + static_cast<size_t>(y) * pixGetWpl(rgb);
    auto* dst = out.ptr<cv::Vec3b>(y);
    for (int x = 0; x < w; ++x) {
      l_int32 r = 0, g = 0, b = 0;
      extractRGBValues(row[x], &r, &g, &b);
      dst[x] = cv::Vec3b(static_cast<uchar>(b), static_cast<uchar>(g), static_cast<uchar>(r));
    }
  }
  pixDestroy(&rgb);
  return out;
}

// The type of the layer that makes a network's one output, behind the
// Identity layers OpenCV adds for outputs; "" when there is not one output.
std::string lastLayerType(cv::dnn::Net& net) {
  const std::vector<int> outputs = net.getUnconnectedOutLayers();
  if (outputs.size() != 1) return "";
  cv::Ptr<cv::dnn::Layer> layer = net.getLayer(outputs[0]);
  for (int depth = 0; depth < 4 && layer->type == "Identity"; ++depth) {
    const std::vector<cv::Ptr<cv::dnn::Layer>> inputs = net.getLayerInputs(net.getLayerId(layer->name));
    if (inputs.size() != 1) return "";
    layer = inputs[0];
  }
  return layer->type;
}

}  // namespace

DetectorInput detectorInputSize(int cols, int rows) {
  const double scale = std::min(1.0, static_cast<double>(kDetectorMaxSide) / std::max({cols, rows, 1}));
  const int w = scale < 1.0 ? std::max(1, static_cast<int>(std::lround(cols * scale))) : cols;
  const int h = scale < 1.0 ? std::max(1, static_cast<int>(std::lround(rows * scale))) : rows;
  return {scale, w, h, (w + 31) / 32 * 32, (h + 31) / 32 * 32};
}

std::string defaultOcrModelsDir() {
  if (const char* dir = std::getenv("MOLAN_OCR_MODELS"); dir && *dir) return dir;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.cache/molan/ocr-models";
}

std::string missingOcrModelFile(const std::string& dir) {
  for (const char* file : kFiles) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / file, ec)) {
      return "PP-OCR model file " + (std::filesystem::path(dir) / file).string() +
             " is missing (scripts/setup-ocr-models prepares the models)";
    }
  }
  return "";
}

bool ocrModelsPresent(const std::string& dir) { return missingOcrModelFile(dir).empty(); }

struct PpOcrEngine::Nets {
  cv::dnn::Net detector, classifier;
  std::mutex classifying;
  PpOcrLineReader reader;
  std::vector<std::string> dictionary;
};

PpOcrEngine::PpOcrEngine() = default;
PpOcrEngine::~PpOcrEngine() = default;

bool PpOcrEngine::init(const std::string& dir, std::string* error) {
  auto set = [&](const std::string& message) {
    if (error) *error = message;
    return false;
  };
  if (const std::string missing = missingOcrModelFile(dir); !missing.empty()) return set(missing);
  auto nets = std::make_unique<Nets>();
  nets->dictionary = loadDictionary(dir + "/keys.txt");
  if (nets->dictionary.empty()) return set("PP-OCR dictionary " + dir + "/keys.txt cannot be read");
  std::string loading;
  try {
    for (auto [net, file] : {std::pair{&nets->detector, "det.onnx"}, std::pair{&nets->classifier, "cls.onnx"}}) {
      loading = file;
      *net = cv::dnn::readNetFromONNX(dir + "/" + file);
      if (net->empty()) return set("PP-OCR model " + dir + "/" + file + " is empty");
      net->setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
      net->setPreferableTarget(cv::dnn::DNN_TARGET_CPU);
      // With fusion on, OpenCV 4.6's fused layers keep the first input's
      // size and the detector then finds nothing in a picture of another
      // size (the recogniser runs fused: see PpOcrLineReader).
      net->enableFusion(false);
    }
    // A detector still ending in a transposed convolution was prepared by
    // an older setup-ocr-models; OpenCV 4.6 crashes on it for some sizes.
    if (lastLayerType(nets->detector) != "Permute") {
      return set("PP-OCR detector " + dir + "/det.onnx does not end in the interleaved map "
                 "(prepared by an older scripts/setup-ocr-models: run it again)");
    }
    loading = "rec.onnx";
    // One copy of the recogniser per OpenCV thread, at most kMaxRecognisers
    // (about 45 MB each with their buffers).
    const int copies = std::clamp(cv::getNumThreads(), 1, kMaxRecognisers);
    if (const std::string wrong = nets->reader.load(dir + "/rec.onnx", copies, &nets->dictionary);
        !wrong.empty()) {
      return set("PP-OCR recogniser " + dir + "/rec.onnx " + wrong);
    }
  } catch (const cv::Exception& e) {
    return set("PP-OCR model " + dir + "/" + loading + " does not load: " + e.what());
  }
  nets_ = std::move(nets);
  return true;
}

bool PpOcrEngine::decodesLogits() const { return nets_ && nets_->reader.decodesLogits(); }
int PpOcrEngine::recogniserCopies() const { return nets_ ? nets_->reader.copies() : 0; }

std::optional<OcrResult> PpOcrEngine::recognize(BytesView picture, OcrMode, long long maxPixels, OcrFailure* failure,
                                                const OcrDeadline& deadline) {
  if (!nets_) return fail(failure, "：文字识别失败");
  const auto started = std::chrono::steady_clock::now();
  times_ = {};
  auto mark = started;
  auto lap = [&mark] {  // milliseconds since the previous lap
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
    return ms;
  };
  // Empty while the recognition may go on, else why it stops.
  auto stopReason = [&]() -> BytesView {
    if (deadline.abandoned && deadline.abandoned()) return "：客户端已断开";
    if (deadline.milliseconds > 0 &&
        std::chrono::steady_clock::now() - started > std::chrono::milliseconds(deadline.milliseconds)) {
      return "：识别超时";
    }
    return {};
  };
  PixPtr decoded = decodePicture(picture, maxPixels, failure);
  if (!decoded) return std::nullopt;
  const cv::Mat bgr = toBgr(decoded.get());
  if (bgr.empty()) return fail(failure, "：图片无法解码");
  try {
    // Detection on the picture padded to multiples of 32 (scaled down first
    // when very large), normalised as in training.
    const DetectorInput size = detectorInputSize(bgr.cols, bgr.rows);
    const double scale = size.scale;
    cv::Mat input = bgr;
    if (scale < 1.0) cv::resize(bgr, input, cv::Size(size.scaledWidth, size.scaledHeight), 0, 0, cv::INTER_AREA);
    cv::copyMakeBorder(input, input, 0, size.height - input.rows, 0, size.width - input.cols, cv::BORDER_REPLICATE);
    if (const BytesView stop = stopReason(); !stop.empty()) return fail(failure, stop);
    cv::Mat normalised;
    input.convertTo(normalised, CV_32FC3, 1.0 / 255);
    cv::subtract(normalised, cv::Scalar(0.485, 0.456, 0.406), normalised);
    cv::divide(normalised, cv::Scalar(0.229, 0.224, 0.225), normalised);
    nets_->detector.setInput(cv::dnn::blobFromImage(normalised));
    times_.decode = lap();
    const cv::Mat map = nets_->detector.forward();
    // The prepared detector ends in [H/2, 2, W/2, 2], whose memory is the
    // H × W probability map (server/models/transposed_conv.py); viewed as
    // that map without a copy.
    if (map.dims != 4 || map.size[0] * map.size[1] != input.rows || map.size[2] * map.size[3] != input.cols ||
        !map.isContinuous()) {
      return fail(failure, "：文字识别失败");
    }
    const cv::Mat probability(input.rows, input.cols, CV_32F, const_cast<float*>(map.ptr<float>()));

    const std::vector<cv::RotatedRect> boxes = dbBoxes(probability, DbParams{});
    times_.detect = lap();
    // Each line is cut out only when a recogniser takes it (several at a
    // time when the reader has copies for OpenCV's threads), so a page holds
    // the blobs of the lines being read, not of all its lines.
    std::vector<cv::RotatedRect> cuts;
    std::vector<cv::Rect> places;
    std::vector<int> widths;
    for (cv::RotatedRect box : boxes) {
      box.center.x = static_cast<float>(box.center.x / scale);
      box.center.y = static_cast<float>(box.center.y / scale);
      box.size.width = static_cast<float>(box.size.width / scale);
      box.size.height = static_cast<float>(box.size.height / scale);
      const cv::Rect bounds = box.boundingRect() & cv::Rect(0, 0, bgr.cols, bgr.rows);
      if (bounds.width < 2 || bounds.height < 2) continue;
      cuts.push_back(box);
      places.push_back(bounds);
      widths.push_back(lineBlobWidth(lineShape(box), kRecHeight, kRecMinWidth, kRecMaxWidth));
      ++times_.lines;
      times_.lineWidth += widths.back();
    }
    auto blobOf = [&](size_t i) {
      cv::Mat line = cutOut(bgr, cuts[i]);
      if (lineShape(cuts[i]).turned) {
        // Which way up a vertical line reads is the classifier's call (one
        // network, so one line at a time).
        const cv::Mat upright = lineBlob(line, kClsHeight, kClsWidth, kClsWidth);
        std::lock_guard lock(nets_->classifying);
        nets_->classifier.setInput(upright);
        const cv::Mat label = nets_->classifier.forward();
        if (label.total() >= 2 && label.ptr<float>()[1] > 0.9f) cv::rotate(line, line, cv::ROTATE_180);
      }
      return lineBlob(line, kRecHeight, kRecMinWidth, kRecMaxWidth);
    };
    std::vector<CtcText> texts;
    if (const Bytes stop = nets_->reader.readAll(widths, blobOf, stopReason, &texts); !stop.empty()) {
      return fail(failure, stop);
    }
    std::vector<OcrLine> lines;
    for (size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].confidence < kMinLineConfidence) continue;
      std::string text = removeCjkBlanks(texts[i].text);
      if (text.find_first_not_of(' ') == std::string::npos) continue;
      lines.push_back({std::move(text), places[i].y, places[i].x, places[i].width, places[i].height});
    }
    times_.recognise = lap();
    return arrangeLines(std::move(lines));
  } catch (const cv::Exception&) {
    return fail(failure, "：文字识别失败");
  }
}

}  // namespace molan::server

// The PP-OCR detector at the input sizes the engine makes, each size in a
// child process of its own: OpenCV 4.6 crashed in the detector's last
// transposed convolution for some sizes (server/models/transposed_conv.py),
// and a crash must fail that size, not end the run.
//
// usage: molan_ppocr_detector_sizes [--models DIR] [--head HEAD.onnx] [--sizes cap|all]
//                                   [--pictures WxH,WxH,...] [--jobs N]
//   --sizes    detector inputs of every multiple of 32 up to the cap on one
//              side with the other side at the cap, both orientations
//              (cap), or every pair of multiples of 32 up to the cap (all);
//              each must give a map of its size with probabilities in [0, 1]
//   --head     run only the detector's upsampling head cut out by
//              server/models/detector_head.py (its input at a quarter of the
//              size) instead of the whole det.onnx: the layers at risk, at a
//              small part of the cost
//   --pictures pictures of these sizes with three lines of text, through
//              the whole engine, which must read the lines back
// Prints each failing case and a closing "N passed, N failed" line; exits 1
// when any failed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/dnn.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/picture_decode.h"
#include "server/ppocr_engine.h"
#include "server/testing/pictures.h"
#include "server/testing/utf8.h"

using namespace molan::server;

namespace {

constexpr unsigned kCaseSeconds = 900;  // a child still running then is a hang, and fails

struct Case {
  std::string name;
  std::function<std::string()> run;  // "" when the case passed, else what was wrong
};

// The network's output for a random input of `width` × `height` at the
// detector's input (or a quarter of it with `channels` for the head) must be
// that many probabilities in [0, 1].
std::string runDetector(const std::string& model, int channels, int scale, int width, int height) {
  cv::dnn::Net net = cv::dnn::readNetFromONNX(model);
  net.setPreferableBackend(cv::dnn::DNN_BACKEND_OPENCV);
  net.enableFusion(false);
  cv::Mat blob(std::vector<int>{1, channels, height / scale, width / scale}, CV_32F);
  // The head's input comes out of a ReLU; the detector's is a normalised picture.
  cv::randu(blob, scale == 1 ? -2.0 : 0.0, 2.0);
  net.setInput(blob);
  const cv::Mat map = net.forward();
  // [H/2, 2, W/2, 2] from the prepared detector, [1, 1, H, W] from one not rewritten.
  const bool interleaved = map.dims == 4 && map.size[0] * map.size[1] == height && map.size[2] * map.size[3] == width;
  const bool plain = map.dims == 4 && map.size[0] * map.size[1] == 1 && map.size[2] == height && map.size[3] == width;
  if (!interleaved && !plain) {
    return "output of the wrong shape";
  }
  const float* p = map.ptr<float>();
  for (size_t i = 0; i < map.total(); ++i) {
    if (!std::isfinite(p[i]) || p[i] < 0 || p[i] > 1) return "probability " + std::to_string(p[i]) + " out of range";
  }
  return "";
}

const std::vector<std::string> kLines = {testing::utf8(u8"欢迎使用墨澜文字识别服务，请选择图片。"),
                                         "The quick brown fox jumps over the lazy dog",
                                         testing::utf8(u8"文件report_2024-06-30.pdf共12页")};

std::string withoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

std::string runPicture(const std::string& models, int width, int height, const molan::Bytes& picture) {
  PpOcrEngine engine;
  std::string error;
  if (!engine.init(models, &error)) return error;
  OcrFailure failure;
  const auto result = engine.recognize(picture, OcrMode::kAccurate, 40000000, &failure);
  if (!result) return "recognition failed" + std::string(failure.reason);
  std::string read;
  for (const OcrLine& line : result->lines) read += withoutBlanks(line.text) + "|";
  std::string want;
  for (const std::string& line : kLines) want += withoutBlanks(line) + "|";
  return read == want ? "" : "read \"" + read + "\" for " + std::to_string(width) + "x" + std::to_string(height);
}

// Runs every case in a child, `jobs` at a time; returns the failures.
int runAll(const std::vector<Case>& cases, int jobs) {
  std::map<pid_t, size_t> running;
  int failed = 0;
  size_t next = 0;
  auto reap = [&] {
    int status = 0;
    const pid_t pid = waitpid(-1, &status, 0);
    if (pid <= 0) return;
    const std::string& name = cases[running[pid]].name;
    running.erase(pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    ++failed;
    if (WIFSIGNALED(status)) {
      std::printf("FAILED %s: killed by signal %d (%s)\n", name.c_str(), WTERMSIG(status), strsignal(WTERMSIG(status)));
    } else {
      std::printf("FAILED %s: exit %d\n", name.c_str(), WEXITSTATUS(status));
    }
    std::fflush(stdout);
  };
  while (next < cases.size() || !running.empty()) {
    if (next < cases.size() && static_cast<int>(running.size()) < jobs) {
      std::fflush(stdout);
      const pid_t pid = fork();
      if (pid == 0) {
        alarm(kCaseSeconds);
        cv::setNumThreads(1);
        const std::string why = cases[next].run();
        if (!why.empty()) std::fprintf(stderr, "%s: %s\n", cases[next].name.c_str(), why.c_str());
        std::fflush(stderr);
        _exit(why.empty() ? 0 : 1);
      }
      if (pid < 0) {
        std::perror("fork");
        return static_cast<int>(cases.size());
      }
      running[pid] = next++;
    } else {
      reap();
    }
  }
  return failed;
}

std::vector<std::pair<int, int>> detectorSizes(const std::string& which) {
  std::vector<std::pair<int, int>> sizes;
  for (int a = 32; a <= kDetectorMaxSide; a += 32) {
    if (which == "all") {
      for (int b = 32; b <= kDetectorMaxSide; b += 32) sizes.emplace_back(a, b);
    } else {
      sizes.emplace_back(kDetectorMaxSide, a);
      if (a != kDetectorMaxSide) sizes.emplace_back(a, kDetectorMaxSide);
    }
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  std::string models = defaultOcrModelsDir(), head, sizes, pictures;
  int jobs = 2;
  for (int i = 1; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--models") && more) models = argv[++i];
    else if (!std::strcmp(argv[i], "--head") && more) head = argv[++i];
    else if (!std::strcmp(argv[i], "--sizes") && more) sizes = argv[++i];
    else if (!std::strcmp(argv[i], "--pictures") && more) pictures = argv[++i];
    else if (!std::strcmp(argv[i], "--jobs") && more) jobs = std::max(1, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr, "unknown argument %s (see the file's head for the usage)\n", argv[i]);
      return 2;
    }
  }
  std::vector<Case> cases;
  if (!sizes.empty()) {
    if (sizes != "cap" && sizes != "all") {
      std::fprintf(stderr, "--sizes takes cap or all\n");
      return 2;
    }
    const std::string model = head.empty() ? models + "/det.onnx" : head;
    // The head's input: the channels of its first transposed convolution at a quarter of the size.
    const int channels = head.empty() ? 3 : 24, scale = head.empty() ? 1 : 4;
    for (const auto& [w, h] : detectorSizes(sizes)) {
      cases.push_back({(head.empty() ? "detector " : "detector head ") + std::to_string(w) + "x" + std::to_string(h),
                       [=] { return runDetector(model, channels, scale, w, h); }});
    }
  }
  quietPictureLibrary();
  for (size_t start = 0; start < pictures.size();) {
    const size_t comma = std::min(pictures.find(',', start), pictures.size());
    const std::string item = pictures.substr(start, comma - start);
    start = comma + 1;
    int w = 0, h = 0;
    if (std::sscanf(item.c_str(), "%dx%d", &w, &h) != 2 || w < 200 || h < 150) {
      std::fprintf(stderr, "--pictures takes WxH items of at least 200x150, not %s\n", item.c_str());
      return 2;
    }
    std::vector<testing::TextRow> rows;
    for (size_t i = 0; i < kLines.size(); ++i) rows.push_back({kLines[i], 20, 50 + 45 * static_cast<int>(i)});
    const molan::Bytes picture = testing::renderPicture(w, h, 28, rows);
    if (picture.empty()) {
      std::fprintf(stderr, "cannot render a %s picture\n", item.c_str());
      return 1;
    }
    const DetectorInput input = detectorInputSize(w, h);
    cases.push_back({"picture " + item + " (detector " + std::to_string(input.width) + "x" +
                         std::to_string(input.height) + ")",
                     [=] { return runPicture(models, w, h, picture); }});
  }
  if (cases.empty()) {
    std::fprintf(stderr, "nothing to run: give --sizes and/or --pictures\n");
    return 2;
  }
  const int failed = runAll(cases, jobs);
  std::printf("%d passed, %d failed\n", static_cast<int>(cases.size()) - failed, failed);
  return failed == 0 ? 0 : 1;
}

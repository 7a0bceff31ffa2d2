// The PP-OCR engine (高精度) alone on one picture, without the server: wall
// and CPU time of each run and where the wall time went (decoding, detector,
// lines), then the best and the median. The first run also sizes every
// layer's buffers; later runs of the same picture reuse them.
// usage: molan_ppocr_bench PICTURE [--runs N] [--threads N] [--models DIR] [--print]
#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/ppocr_engine.h"

using namespace molan::server;

namespace {

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PICTURE [--runs N] [--threads N] [--models DIR] [--print]\n", argv[0]);
    return 2;
  }
  int runs = 5, threads = 1;
  bool print = false;
  std::string models = defaultOcrModelsDir();
  for (int i = 2; i < argc; ++i) {
    const bool more = i + 1 < argc;
    if (!std::strcmp(argv[i], "--runs") && more) runs = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--threads") && more) threads = std::max(1, std::atoi(argv[++i]));
    else if (!std::strcmp(argv[i], "--models") && more) models = argv[++i];
    else if (!std::strcmp(argv[i], "--print")) print = true;
    else {
      std::fprintf(stderr, "unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (picture.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  cv::setNumThreads(threads);
  PpOcrEngine engine;
  std::string error;
  const auto loadStart = std::chrono::steady_clock::now();
  const double loadCpu0 = processCpuSeconds();
  if (!engine.init(models, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  // The server loads the networks with a worker's first 高精度 request: this
  // is that request's extra time.
  std::printf("loading the networks (extra time of a worker's first request): %.0f ms wall, %.0f ms CPU\n",
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count(),
              (processCpuSeconds() - loadCpu0) * 1000);
  std::printf("models %s; lines decoded from the %s\n", models.c_str(),
              engine.decodesLogits() ? "recogniser's logits" : "recogniser's output");
  std::vector<double> walls, cpus;
  for (int run = 1; run <= runs; ++run) {
    OcrFailure failure;
    const double cpu0 = processCpuSeconds();
    const auto result = engine.recognize(picture, OcrMode::kAccurate, 40000000, &failure);
    const double cpu = (processCpuSeconds() - cpu0) * 1000;
    if (!result) {
      std::fprintf(stderr, "run %d failed\n", run);
      return 1;
    }
    const PpOcrStageTimes& t = engine.lastStageTimes();
    const double wall = t.decode + t.detect + t.recognise;
    std::printf("run %d: %.0f ms wall, %.0f ms CPU (decoding %.0f, detector %.0f, %d lines of %lld px: %.0f)\n", run,
                wall, cpu, t.decode, t.detect, t.lines, t.lineWidth, t.recognise);
    walls.push_back(wall);
    cpus.push_back(cpu);
    if (print && run == 1) {
      for (const OcrLine& line : result->lines) std::printf("  %s\n", line.text.c_str());
    }
  }
  std::printf("%d OpenCV thread(s), %d runs: wall best %.0f ms, median %.0f ms; CPU best %.0f ms, median %.0f ms\n",
              threads, runs, *std::min_element(walls.begin(), walls.end()), median(walls),
              *std::min_element(cpus.begin(), cpus.end()), median(cpus));
  return 0;
}

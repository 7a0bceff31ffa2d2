#include "server/ppocr_postprocess.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <opencv2/imgproc.hpp>

#include "server/paragraphs.h"

namespace molan::server {
namespace {

// Mean probability inside the contour, over its bounding rectangle.
float regionScore(const cv::Mat& probability, const std::vector<cv::Point>& contour) {
  const cv::Rect box = cv::boundingRect(contour) & cv::Rect(0, 0, probability.cols, probability.rows);
  if (box.empty()) return 0.0f;
  cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
  std::vector<cv::Point> shifted;
  shifted.reserve(contour.size());
  for (const auto& p : contour) shifted.push_back(p - box.tl());
  cv::fillPoly(mask, std::vector<std::vector<cv::Point>>{shifted}, cv::Scalar(1));
  return static_cast<float>(cv::mean(probability(box), mask)[0]);
}

}  // namespace

std::vector<cv::RotatedRect> dbBoxes(const cv::Mat& probability, const DbParams& params) {
  std::vector<cv::RotatedRect> boxes;
  if (probability.empty() || probability.type() != CV_32F) return boxes;
  cv::Mat bitmap = probability > params.binaryThreshold;
  std::vector<std::vector<cv::Point>> contours;
  cv::findContours(bitmap, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
  const size_t count = std::min(contours.size(), static_cast<size_t>(params.maxCandidates));
  for (size_t i = 0; i < count; ++i) {
    const cv::RotatedRect kernel = cv::minAreaRect(contours[i]);
    if (std::min(kernel.size.width, kernel.size.height) < params.minSize) continue;
    if (regionScore(probability, contours[i]) < params.boxThreshold) continue;
    // Unclip: the offset that grows a rectangle's area by the ratio, applied
    // to every side (what a polygon offset does to a rectangle, corners aside).
    const float w = kernel.size.width, h = kernel.size.height;
    const float distance = w * h * params.unclipRatio / (2.0f * (w + h));
    cv::RotatedRect grown(kernel.center, cv::Size2f(w + 2 * distance, h + 2 * distance), kernel.angle);
    if (std::min(grown.size.width, grown.size.height) < params.minSize + 2) continue;
    boxes.push_back(grown);
  }
  return boxes;
}

CtcText ctcGreedyDecode(const float* scores, int steps, int classes, const std::vector<std::string>& dictionary,
                        CtcScores kind, const std::vector<int>* partners, int yen) {
  CtcText out;
  int previous = -1, kept = 0;
  double sum = 0;
  for (int t = 0; t < steps; ++t) {
    const float* row = scores + static_cast<size_t>(t) * classes;
    const int best = static_cast<int>(std::max_element(row, row + classes) - row);
    if (best == previous && best != 0 && !out.glyphs.empty()) out.glyphs.back().last = t;
    if (best != 0 && best != previous && best - 1 < static_cast<int>(dictionary.size())) {
      out.text += dictionary[best - 1];
      if (kind == CtcScores::kLogits) {
        double total = 0;
        for (int k = 0; k < classes; ++k) total += std::exp(static_cast<double>(row[k] - row[best]));
        sum += 1.0 / total;
      } else {
        sum += row[best];
      }
      ++kept;
      CtcGlyph glyph{best, t, t, 0.0f, 0.0f};
      auto ratio = [&](int other) {
        return kind == CtcScores::kLogits ? static_cast<float>(std::exp(row[other] - row[best]))
                                          : row[other] / std::max(row[best], 1e-12f);
      };
      const int partner = partners && best < static_cast<int>(partners->size()) ? (*partners)[best] : -1;
      if (partner > 0 && partner < classes) glyph.partnerRatio = ratio(partner);
      if (yen > 0 && yen < classes && yen != best) glyph.yenRatio = ratio(yen);
      out.glyphs.push_back(glyph);
    }
    previous = best;
  }
  out.confidence = kept ? static_cast<float>(sum / kept) : 0.0f;
  return out;
}

std::vector<std::string> loadDictionary(const std::string& path) {
  std::vector<std::string> entries;
  std::ifstream in(path, std::ios::binary);
  if (!in) return entries;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    entries.push_back(line);
  }
  if (!entries.empty()) entries.push_back(" ");
  return entries;
}

OcrResult arrangeLines(std::vector<OcrLine> lines) {
  // Top to bottom; lines whose middles lie within half a line's height of
  // the first line of a row share that row and are read left to right.
  std::stable_sort(lines.begin(), lines.end(), [](const OcrLine& a, const OcrLine& b) { return a.top < b.top; });
  for (size_t start = 0; start < lines.size();) {
    const int middle = lines[start].top + lines[start].height / 2;
    size_t end = start + 1;
    while (end < lines.size() &&
           std::abs(lines[end].top + lines[end].height / 2 - middle) <= std::min(lines[start].height, lines[end].height) / 2) {
      ++end;
    }
    std::stable_sort(lines.begin() + static_cast<long>(start), lines.begin() + static_cast<long>(end),
                     [](const OcrLine& a, const OcrLine& b) { return a.left < b.left; });
    start = end;
  }
  std::vector<std::vector<size_t>> groups;
  for (size_t i = 0; i < lines.size(); ++i) {
    const OcrLine& line = lines[i];
    int joined = -1;
    for (size_t g = 0; g < groups.size() && joined < 0; ++g) {
      const OcrLine& last = lines[groups[g].back()];
      const int overlap = std::min(last.left + last.width, line.left + line.width) - std::max(last.left, line.left);
      const int gap = line.top - (last.top + last.height);
      const int height = std::max(last.height, line.height);
      if (overlap > std::min(last.width, line.width) / 2 && gap >= -height / 2 && gap < height) joined = static_cast<int>(g);
    }
    if (joined < 0) {
      groups.push_back({i});
    } else {
      groups[joined].push_back(i);
    }
  }
  // Each group is one column of the page; the paragraph rule splits it.
  OcrResult result;
  for (const auto& group : groups) {
    std::vector<int> block;
    for (size_t i : group) {
      block.push_back(static_cast<int>(result.lines.size()));
      result.lines.push_back(std::move(lines[i]));
    }
    for (auto& paragraph : blockParagraphs(result.lines, block)) result.paragraphs.push_back(std::move(paragraph));
  }
  return result;
}

}  // namespace molan::server

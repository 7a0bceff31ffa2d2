#include "server/ppocr_line_cut.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>

namespace molan::server {
namespace {

// Corners of a box in the order top-left, top-right, bottom-right, bottom-left.
std::array<cv::Point2f, 4> orderedCorners(const cv::RotatedRect& box) {
  std::array<cv::Point2f, 4> p;
  box.points(p.data());
  std::sort(p.begin(), p.end(), [](const cv::Point2f& a, const cv::Point2f& b) { return a.x < b.x; });
  const auto [tl, bl] = p[0].y <= p[1].y ? std::pair(p[0], p[1]) : std::pair(p[1], p[0]);
  const auto [tr, br] = p[2].y <= p[3].y ? std::pair(p[2], p[3]) : std::pair(p[3], p[2]);
  return {tl, tr, br, bl};
}

// The content's size before turning.
cv::Size cutSize(const std::array<cv::Point2f, 4>& c) {
  const double w = std::max(cv::norm(c[0] - c[1]), cv::norm(c[3] - c[2]));
  const double h = std::max(cv::norm(c[0] - c[3]), cv::norm(c[1] - c[2]));
  return {std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h)))};
}

int resizedWidth(int cols, int rows, int height, int maxWidth) {
  const double ratio = static_cast<double>(cols) / std::max(1, rows);
  return std::clamp(static_cast<int>(std::ceil(height * ratio)), 1, maxWidth);
}

int paddedWidth(int width, int minWidth, int maxWidth) {
  return std::min(std::max(minWidth, (width + 31) / 32 * 32), std::max(maxWidth, minWidth));
}

}  // namespace

LineShape lineShape(const cv::RotatedRect& box) {
  const cv::Size size = cutSize(orderedCorners(box));
  const bool turned = size.height >= 1.5 * size.width;
  return turned ? LineShape{size.height, size.width, true} : LineShape{size.width, size.height, false};
}

cv::Mat cutOut(const cv::Mat& picture, const cv::RotatedRect& box) {
  const auto c = orderedCorners(box);
  const cv::Size size = cutSize(c);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const cv::Point2f target[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  cv::Mat line;
  cv::warpPerspective(picture, line, cv::getPerspectiveTransform(c.data(), target), size, cv::INTER_CUBIC,
                      cv::BORDER_REPLICATE);
  if (size.height >= 1.5 * size.width) cv::rotate(line, line, cv::ROTATE_90_COUNTERCLOCKWISE);
  return line;
}

int lineBlobWidth(const LineShape& shape, int height, int minWidth, int maxWidth) {
  return paddedWidth(resizedWidth(shape.width, shape.height, height, maxWidth), minWidth, maxWidth);
}

cv::Mat lineBlob(const cv::Mat& line, int height, int minWidth, int maxWidth) {
  const int width = resizedWidth(line.cols, line.rows, height, maxWidth);
  cv::Mat resized;
  cv::resize(line, resized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
  cv::Mat scaled;
  resized.convertTo(scaled, CV_32FC3, 1.0 / 127.5, -1.0);
  cv::Mat canvas = cv::Mat::zeros(height, paddedWidth(width, minWidth, maxWidth), CV_32FC3);
  scaled.copyTo(canvas(cv::Rect(0, 0, width, height)));
  return cv::dnn::blobFromImage(canvas);
}

}  // namespace molan::server

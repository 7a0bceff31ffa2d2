#pragma once
// Cutting one detected line out of the picture for the PP-OCR recogniser:
// the box's content upright, resized to the network's height and scaled to
// its input range. The blob's width is known from the box before anything is
// cut, so lines can be ordered (longest first) and cut only when read.
#include <opencv2/core.hpp>

namespace molan::server {

// The upright size of a box's content and whether it is a vertical line
// (1.5 times taller than wide), which is turned a quarter to read left to right.
struct LineShape {
  int width = 1, height = 1;  // after turning
  bool turned = false;
};
LineShape lineShape(const cv::RotatedRect& box);

// The box's content of `picture`, upright (turned as lineShape says).
cv::Mat cutOut(const cv::Mat& picture, const cv::RotatedRect& box);

// The width of lineBlob's blob for a line of `shape`.
int lineBlobWidth(const LineShape& shape, int height, int minWidth, int maxWidth);

// A line resized to `height` keeping its proportions (at most `maxWidth`),
// scaled to [-1, 1] and padded with zeros to at least `minWidth`, as a 1×3×H×W blob.
cv::Mat lineBlob(const cv::Mat& line, int height, int minWidth, int maxWidth);

}  // namespace molan::server

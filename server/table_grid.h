#pragma once
// Tables drawn with ruling lines: the lines are found with morphology (an
// opening with a long thin kernel keeps strokes at least that long, which
// text has few of), a line is kept only where it borders a whole cell, and
// cells joined by a missing stretch of line become one merged cell.
#include <vector>

#include <opencv2/core.hpp>

#include "server/function_result.h"

namespace molan::server {

struct GridCell {
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  PixelBox inside;  // the cell within its lines
};

struct RuledGrid {
  std::vector<int> ys;  // the horizontal lines' centres, top to bottom: rows + 1
  std::vector<int> xs;  // the vertical lines' centres, left to right: columns + 1
  std::vector<GridCell> cells;  // reading order
  PixelBox location;
};

struct RuledTables {
  std::vector<RuledGrid> grids;  // top to bottom
  cv::Mat lines;                 // 255 where a kept ruling line is drawn (grown by a pixel)
};

// The ruled tables of an 8-bit grey picture (dark ink on a light ground).
RuledTables findRuledTables(const cv::Mat& grey);

}  // namespace molan::server

#pragma once
// From a picture's recognised lines to table cells. A ruled table's cells
// come from its lines (table_grid.h) and take the lines centred in them; a
// table without lines is found in the lines themselves: rows of lines that
// share a band, columns where the rows' pieces line up. Where one
// recognised line runs over several cells (the detector joined them), the
// cells are marked to be read again one by one.
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "server/function_result.h"
#include "server/table_grid.h"

namespace molan::server {

// A piece of text of one cell; `known` false: its box is to be read again.
struct TextPiece {
  PixelBox box;
  std::string text;
  bool known = true;
};

struct LaidTable {
  Table table;
  std::vector<std::vector<int>> cellPieces;  // per cell, indexes into TableLayout::pieces
  std::vector<int> lines;                    // the recognised lines it took
};

struct TableLayout {
  std::vector<TextPiece> pieces;
  std::vector<LaidTable> tables;  // top to bottom
};

// The words of one cell from its pieces: pieces sharing a band are joined
// left to right with a blank, bands top to bottom likewise; blanks next to
// Chinese characters are then removed.
std::string joinPieces(std::vector<TextPiece> pieces);

// Tables of the picture: every ruled grid, then tables without lines among
// the lines no grid took. `ink` is 255 where the picture has ink (ruling
// lines removed); it tells a gap between cells from a gap between words.
TableLayout layoutTables(const std::vector<OcrLine>& lines, const std::vector<RuledGrid>& grids, const cv::Mat& ink);

// Only the tables without lines, among `lines[free]`.
void layoutUnruled(const std::vector<OcrLine>& lines, const std::vector<int>& free, const cv::Mat& ink,
                   TableLayout* layout);

}  // namespace molan::server

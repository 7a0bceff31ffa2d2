#include "server/table_layout.h"

#include <algorithm>

#include "server/cjk_spacing.h"

namespace molan::server {
namespace {

PixelBox boxOf(const OcrLine& line) { return {line.top, line.left, line.width, line.height}; }

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

bool contains(const PixelBox& box, int x, int y) {
  return x >= box.left && x < box.right() && y >= box.top && y < box.bottom();
}

// The cell of `grid` that holds the middle of `line`; when the middle lies
// on a ruling line (text joined across it), the cell most of the line lies
// in; -1 when it lies in none.
int cellAt(const RuledGrid& grid, const OcrLine& line) {
  const int x = line.left + line.width / 2, y = line.top + line.height / 2;
  int best = -1, bestArea = 0;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    const PixelBox& c = grid.cells[i].inside;
    if (contains(c, x, y)) return static_cast<int>(i);
    const int area = overlap(line.left, line.left + line.width, c.left, c.right()) *
                     overlap(line.top, line.top + line.height, c.top, c.bottom());
    if (area > bestArea) best = static_cast<int>(i), bestArea = area;
  }
  return best;
}

// The cells other than `home` where `line` reaches ink: the detector
// joined text of neighbouring cells (a box merely grown into the next
// cell's blank margin does not count).
std::vector<size_t> spillsInto(const RuledGrid& grid, int home, const OcrLine& line, const cv::Mat& ink) {
  const cv::Rect box = cv::Rect(line.left, line.top, line.width, line.height) & cv::Rect(0, 0, ink.cols, ink.rows);
  std::vector<size_t> cells;
  for (size_t i = 0; i < grid.cells.size(); ++i) {
    if (static_cast<int>(i) == home) continue;
    const PixelBox& c = grid.cells[i].inside;
    const cv::Rect shared = box & cv::Rect(c.left, c.top, c.width, c.height);
    if (!shared.empty() && cv::countNonZero(ink(shared)) >= 3) cells.push_back(i);
  }
  return cells;
}

LaidTable layoutRuled(const RuledGrid& grid, const std::vector<OcrLine>& lines, const cv::Mat& ink,
                      std::vector<bool>& taken, std::vector<TextPiece>& pieces) {
  LaidTable laid;
  laid.table.rows = static_cast<int>(grid.ys.size()) - 1;
  laid.table.cols = static_cast<int>(grid.xs.size()) - 1;
  laid.table.location = grid.location;
  laid.table.ruled = true;
  std::vector<std::vector<int>> cellLines(grid.cells.size());
  std::vector<bool> reread(grid.cells.size(), false);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (taken[i]) continue;
    const int home = cellAt(grid, lines[i]);
    if (home < 0) continue;
    taken[i] = true;
    laid.lines.push_back(static_cast<int>(i));
    cellLines[home].push_back(static_cast<int>(i));
    // Read again the cell and every cell the line ran into: the detector joined them.
    const std::vector<size_t> into = spillsInto(grid, home, lines[i], ink);
    if (into.empty()) continue;
    reread[home] = true;
    for (size_t c : into) reread[c] = true;
  }
  for (size_t c = 0; c < grid.cells.size(); ++c) {
    const GridCell& g = grid.cells[c];
    laid.table.cells.push_back({g.row, g.col, g.rowSpan, g.colSpan, "", g.inside});
    std::vector<int> own;
    if (reread[c]) {
      own.push_back(static_cast<int>(pieces.size()));
      pieces.push_back({g.inside, "", false});
    } else {
      for (int i : cellLines[c]) {
        own.push_back(static_cast<int>(pieces.size()));
        pieces.push_back({boxOf(lines[i]), lines[i].text, true});
      }
    }
    laid.cellPieces.push_back(std::move(own));
  }
  return laid;
}

}  // namespace

std::string joinPieces(std::vector<TextPiece> pieces) {
  std::sort(pieces.begin(), pieces.end(), [](const TextPiece& a, const TextPiece& b) {
    return a.box.top + a.box.height / 2 < b.box.top + b.box.height / 2;
  });
  std::vector<std::vector<TextPiece>> bands;
  for (TextPiece& piece : pieces) {
    if (piece.text.empty()) continue;
    const bool sameBand = !bands.empty() && [&] {
      const PixelBox& last = bands.back().back().box;
      const int shared = overlap(last.top, last.bottom(), piece.box.top, piece.box.bottom());
      return shared * 2 > std::min(last.height, piece.box.height);
    }();
    if (!sameBand) bands.emplace_back();
    bands.back().push_back(std::move(piece));
  }
  std::string words;
  for (auto& band : bands) {
    std::sort(band.begin(), band.end(), [](const TextPiece& a, const TextPiece& b) { return a.box.left < b.box.left; });
    for (const TextPiece& piece : band) {
      if (!words.empty()) words += ' ';
      words += piece.text;
    }
  }
  return removeCjkBlanks(words);
}

TableLayout layoutTables(const std::vector<OcrLine>& lines, const std::vector<RuledGrid>& grids, const cv::Mat& ink) {
  TableLayout layout;
  std::vector<bool> taken(lines.size(), false);
  for (const RuledGrid& grid : grids) layout.tables.push_back(layoutRuled(grid, lines, ink, taken, layout.pieces));
  std::vector<int> free;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!taken[i]) free.push_back(static_cast<int>(i));
  }
  layoutUnruled(lines, free, ink, &layout);
  std::stable_sort(layout.tables.begin(), layout.tables.end(), [](const LaidTable& a, const LaidTable& b) {
    return a.table.location.top < b.table.location.top;
  });
  return layout;
}

}  // namespace molan::server

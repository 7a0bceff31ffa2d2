// Tables without ruling lines, found in the recognised lines: rows are lines
// sharing a band; a table is a run of rows of which the first and the last
// (and at least two) hold several pieces; its columns are where the pieces
// of its rows line up.
#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "server/table_layout.h"

namespace molan::server {
namespace {

struct Chunk {
  PixelBox box;
  int line = 0;
  bool whole = true;  // the line's own box and text (not a part of it)
  int c0 = -1, c1 = -1;
};

struct Row {
  int top = 0, bottom = 0;
  std::vector<int> lines;
  std::vector<Chunk> chunks;
};

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

std::vector<Row> rowsOf(const std::vector<OcrLine>& lines, std::vector<int> free) {
  std::sort(free.begin(), free.end(), [&](int a, int b) {
    return 2 * lines[a].top + lines[a].height < 2 * lines[b].top + lines[b].height;
  });
  std::vector<Row> rows;
  for (int i : free) {
    const OcrLine& line = lines[i];
    const int bottom = line.top + line.height;
    if (!rows.empty()) {
      Row& row = rows.back();
      if (overlap(row.top, row.bottom, line.top, bottom) * 2 > std::min(line.height, row.bottom - row.top)) {
        row.top = std::min(row.top, line.top);
        row.bottom = std::max(row.bottom, bottom);
        row.lines.push_back(i);
        continue;
      }
    }
    rows.push_back({line.top, bottom, {i}, {}});
  }
  return rows;
}

// The ink runs of `box` along x, as [from, to) in picture columns.
std::vector<std::pair<int, int>> inkRuns(const PixelBox& box, const cv::Mat& ink) {
  const cv::Rect area = cv::Rect(box.left, box.top, box.width, box.height) & cv::Rect(0, 0, ink.cols, ink.rows);
  std::vector<std::pair<int, int>> runs;
  if (area.empty()) return runs;
  cv::Mat profile;
  cv::reduce(ink(area), profile, 0, cv::REDUCE_MAX);
  for (int x = 0; x < area.width; ++x) {
    if (!profile.at<uint8_t>(0, x)) continue;
    if (!runs.empty() && runs.back().second == area.x + x) {
      runs.back().second = area.x + x + 1;
    } else {
      runs.push_back({area.x + x, area.x + x + 1});
    }
  }
  return runs;
}

// Cuts `chunk` at blank gaps of at least `minGap` pixels for which `cut`
// says yes; the parts are tightened to their ink.
std::vector<Chunk> cutAtGaps(const Chunk& chunk, const cv::Mat& ink, int minGap, const auto& cut) {
  const auto runs = inkRuns(chunk.box, ink);
  std::vector<Chunk> parts;
  size_t first = 0;
  for (size_t i = 1; i <= runs.size(); ++i) {
    if (i < runs.size() && !(runs[i].first - runs[i - 1].second >= minGap && cut(runs[i - 1].second, runs[i].first))) {
      continue;
    }
    Chunk part = chunk;
    part.box.left = runs[first].first;
    part.box.width = runs[i - 1].second - runs[first].first;
    parts.push_back(part);
    first = i;
  }
  if (parts.size() <= 1) return {chunk};
  for (Chunk& part : parts) part.whole = false;
  return parts;
}

// True when `chunk` reaches over two pieces of other rows that lie apart: it
// crosses a column gap (a merged cell, or cells the detector joined).
bool spans(const Chunk& chunk, size_t row, const std::vector<Row>& rows, size_t first, size_t last) {
  std::vector<std::pair<int, int>> under;
  for (size_t r = first; r <= last; ++r) {
    if (r == row) continue;
    for (const Chunk& other : rows[r].chunks) {
      if (overlap(chunk.box.left, chunk.box.right(), other.box.left, other.box.right()) > 1) {
        under.push_back({other.box.left, other.box.right()});
      }
    }
  }
  for (const auto& a : under) {
    for (const auto& b : under) {
      if (a.second < b.first) return true;
    }
  }
  return false;
}

using Columns = std::vector<std::pair<int, int>>;

// Columns: the merged extents of the pieces that span nothing. In a table
// of three rows or more, a column held up by one piece alone (a heading
// centred between two columns) is none.
Columns columnsOf(const std::vector<Row>& rows, size_t first, size_t last) {
  Columns spansOf;
  for (size_t r = first; r <= last; ++r) {
    for (const Chunk& chunk : rows[r].chunks) {
      if (!spans(chunk, r, rows, first, last)) spansOf.push_back({chunk.box.left, chunk.box.right()});
    }
  }
  std::sort(spansOf.begin(), spansOf.end());
  Columns columns;
  std::vector<int> pieces;
  for (const auto& s : spansOf) {
    if (!columns.empty() && s.first < columns.back().second) {
      columns.back().second = std::max(columns.back().second, s.second);
      ++pieces.back();
    } else {
      columns.push_back(s);
      pieces.push_back(1);
    }
  }
  if (last - first + 1 < 3) return columns;
  Columns held;
  for (size_t c = 0; c < columns.size(); ++c) {
    if (pieces[c] > 1) held.push_back(columns[c]);
  }
  return held;
}

// The columns a piece covers: each column reaches to the middle of the gaps
// beside it, and a piece covers a column when a quarter of it lies there (a
// heading centred over two columns covers both); at least the column holding
// most of it.
void placeInColumns(Chunk& chunk, const Columns& columns) {
  chunk.c0 = chunk.c1 = -1;
  int most = -1, mostShared = -1;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const int from = c == 0 ? chunk.box.left : (columns[c - 1].second + columns[c].first) / 2;
    const int to = c + 1 == static_cast<int>(columns.size()) ? chunk.box.right() : (columns[c].second + columns[c + 1].first) / 2;
    const int shared = overlap(chunk.box.left, chunk.box.right(), from, to);
    if (shared > mostShared) most = c, mostShared = shared;
    if (shared * 4 >= chunk.box.width && shared > 0) {
      if (chunk.c0 < 0) chunk.c0 = c;
      chunk.c1 = c;
    }
  }
  if (chunk.c0 < 0) chunk.c0 = chunk.c1 = most;
}

// The extent of column `c` in the rows other than `row`: the pieces that lie
// in it alone. Empty when no other row has one.
std::pair<int, int> extentOf(const std::vector<Row>& rows, size_t first, size_t last, size_t row, int c) {
  std::pair<int, int> extent{0, 0};
  bool any = false;
  for (size_t r = first; r <= last; ++r) {
    if (r == row) continue;
    for (const Chunk& chunk : rows[r].chunks) {
      if (chunk.c0 != c || chunk.c1 != c) continue;
      extent = any ? std::pair(std::min(extent.first, chunk.box.left), std::max(extent.second, chunk.box.right()))
                   : std::pair(chunk.box.left, chunk.box.right());
      any = true;
    }
  }
  return extent;
}

// A heading centred over two columns whose place beside it is empty spans
// both: it lines up with neither column's left edge, middle or right edge,
// and its middle is that of the two columns together (the columns of the
// other rows decide; a narrow left column otherwise lost it to the right one).
void widenCentredHeadings(std::vector<Row>& rows, size_t first, size_t last, int columns) {
  for (size_t r = first; r <= last; ++r) {
    for (Chunk& chunk : rows[r].chunks) {
      if (chunk.c0 != chunk.c1) continue;
      const int c = chunk.c0, middle = chunk.box.left + chunk.box.right();
      const auto own = extentOf(rows, first, last, r, c);
      if (own.second == 0) continue;
      const bool lined = std::abs(chunk.box.left - own.first) <= 4 || std::abs(chunk.box.right() - own.second) <= 4 ||
                         std::abs(middle - (own.first + own.second)) <= 8;
      if (lined) continue;
      for (const int d : {c - 1, c + 1}) {
        if (d < 0 || d >= columns) continue;
        const bool taken = std::any_of(rows[r].chunks.begin(), rows[r].chunks.end(),
                                       [&](const Chunk& other) { return other.c0 <= d && other.c1 >= d; });
        const auto beside = extentOf(rows, first, last, r, d);
        if (taken || beside.second == 0) continue;
        const int lo = std::min(own.first, beside.first), hi = std::max(own.second, beside.second);
        if (std::abs(middle - (lo + hi)) <= std::max(8, (hi - lo) / 5)) {
          chunk.c0 = std::min(c, d);
          chunk.c1 = std::max(c, d);
          break;
        }
      }
    }
  }
}

LaidTable buildTable(std::vector<Row>& rows, size_t first, size_t last, const Columns& columns,
                     const std::vector<OcrLine>& lines, std::vector<TextPiece>& pieces) {
  LaidTable laid;
  Table& table = laid.table;
  table.rows = static_cast<int>(last - first + 1);
  table.cols = static_cast<int>(columns.size());
  const int top = rows[first].top, bottom = rows[last].bottom;
  table.location = {top, columns.front().first, columns.back().second - columns.front().first, bottom - top};
  for (size_t r = first; r <= last; ++r) {
    Row& row = rows[r];
    laid.lines.insert(laid.lines.end(), row.lines.begin(), row.lines.end());
    std::sort(row.chunks.begin(), row.chunks.end(), [](const Chunk& a, const Chunk& b) { return a.c0 < b.c0; });
    size_t next = 0;
    for (int c = 0; c < table.cols;) {
      TableCell cell{static_cast<int>(r - first), c, 1, 1, "", {}};
      std::vector<int> own;
      int end = c;
      while (next < row.chunks.size() && row.chunks[next].c0 <= end) {
        const Chunk& chunk = row.chunks[next++];
        end = std::max(end, chunk.c1);
        own.push_back(static_cast<int>(pieces.size()));
        pieces.push_back({chunk.box, chunk.whole ? lines[chunk.line].text : "", chunk.whole});
      }
      cell.colSpan = end - c + 1;
      cell.location = {row.top, columns[c].first, columns[end].second - columns[c].first, row.bottom - row.top};
      table.cells.push_back(std::move(cell));
      laid.cellPieces.push_back(std::move(own));
      c = end + 1;
    }
  }
  return laid;
}

int medianHeight(const std::vector<Row>& rows) {
  std::vector<int> heights;
  for (const Row& row : rows) heights.push_back(row.bottom - row.top);
  std::nth_element(heights.begin(), heights.begin() + heights.size() / 2, heights.end());
  return heights[heights.size() / 2];
}

}  // namespace

void layoutUnruled(const std::vector<OcrLine>& lines, const std::vector<int>& free, const cv::Mat& ink,
                   TableLayout* layout) {
  std::vector<Row> rows = rowsOf(lines, free);
  if (rows.size() < 2) return;
  for (Row& row : rows) {
    for (int i : row.lines) {
      const OcrLine& line = lines[i];
      const Chunk whole{{line.top, line.left, line.width, line.height}, i, true};
      for (const Chunk& part : cutAtGaps(whole, ink, std::max(8, line.height * 6 / 5), [](int, int) { return true; })) {
        row.chunks.push_back(part);
      }
    }
  }
  const int height = medianHeight(rows);
  auto multi = [&](size_t r) { return rows[r].chunks.size() >= 2; };
  size_t r = 0;
  while (r < rows.size()) {
    if (!multi(r)) {
      ++r;
      continue;
    }
    // The run of rows close enough together, from this row on; it ends at
    // its last row with several pieces.
    size_t last = r, multis = 1;
    for (size_t n = r + 1; n < rows.size() && rows[n].top - rows[n - 1].bottom <= 5 * height / 2; ++n) {
      if (multi(n)) last = n, ++multis;
    }
    if (multis < 2) {
      r = last + 1;
      continue;
    }
    // A piece that crosses a column gap is cut there when the picture shows
    // a gap of half a line's height: cells the detector joined.
    Columns columns = columnsOf(rows, r, last);
    for (size_t k = r; k <= last; ++k) {
      std::vector<Chunk> cut;
      for (const Chunk& chunk : rows[k].chunks) {
        const auto betweenColumns = [&](int from, int to) {
          for (size_t c = 0; c + 1 < columns.size(); ++c) {
            if (overlap(from, to, columns[c].second - 1, columns[c + 1].first + 1) > 0) return true;
          }
          return false;
        };
        const bool crosses = spans(chunk, k, rows, r, last);
        for (const Chunk& part : crosses ? cutAtGaps(chunk, ink, std::max(4, chunk.box.height / 2), betweenColumns)
                                         : std::vector<Chunk>{chunk}) {
          cut.push_back(part);
        }
      }
      rows[k].chunks = std::move(cut);
    }
    columns = columnsOf(rows, r, last);
    if (columns.size() >= 2) {
      for (size_t k = r; k <= last; ++k) {
        for (Chunk& chunk : rows[k].chunks) placeInColumns(chunk, columns);
      }
      widenCentredHeadings(rows, r, last, static_cast<int>(columns.size()));
      layout->tables.push_back(buildTable(rows, r, last, columns, lines, layout->pieces));
    }
    r = last + 1;
  }
}

}  // namespace molan::server

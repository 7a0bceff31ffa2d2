#include "server/table_grid.h"

#include <algorithm>
#include <numeric>
#include <opencv2/imgproc.hpp>

namespace molan::server {
namespace {

// One ruling line: the rows (or columns) it occupies and, along its length,
// where it is drawn. A virtual line stands for a table edge drawn without a
// line (the other lines end there) and counts as drawn all along.
struct Rule {
  int from = 0, to = 0;
  std::vector<uint8_t> drawn;
  bool virtualEdge = false;
  int centre() const { return (from + to) / 2; }
  double coverage(int a, int b) const {
    if (virtualEdge) return 1.0;
    a = std::max(a, 0);
    b = std::min(b, static_cast<int>(drawn.size()));
    if (b <= a) return 0.0;
    return static_cast<double>(std::count(drawn.begin() + a, drawn.begin() + b, 1)) / (b - a);
  }
};

int longestRun(const uint8_t* row, int length) {
  int longest = 0, run = 0;
  for (int x = 0; x < length; ++x) {
    run = row[x] ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// Runs of rows holding an unbroken horizontal stroke of at least `minRun`
// pixels: a ruling line runs across several cells, strokes of text do not.
std::vector<Rule> rulesOf(const cv::Mat& strokes, int minRun) {
  std::vector<Rule> rules;
  for (int y = 0; y < strokes.rows; ++y) {
    const uint8_t* row = strokes.ptr<uint8_t>(y);
    if (longestRun(row, strokes.cols) < minRun) continue;
    if (rules.empty() || rules.back().to != y - 1) rules.push_back({y, y, std::vector<uint8_t>(strokes.cols, 0)});
    Rule& rule = rules.back();
    rule.to = y;
    for (int x = 0; x < strokes.cols; ++x) rule.drawn[x] |= row[x] ? 1 : 0;
  }
  return rules;
}

// A table edge without a line of its own, where the other lines end.
void addVirtualEdges(std::vector<Rule>& rules, int first, int last) {
  if (rules.empty() || rules.front().from > first + 4) rules.insert(rules.begin(), Rule{first, first, {}, true});
  if (rules.back().to < last - 4) rules.push_back(Rule{last, last, {}, true});
}

// Keeps the rules that border at least one whole cell between two
// neighbouring kept rules of the other direction; strokes of text do not.
std::vector<Rule> bordering(const std::vector<Rule>& rules, const std::vector<Rule>& across) {
  std::vector<Rule> kept;
  for (const Rule& rule : rules) {
    bool borders = rule.virtualEdge;
    for (size_t i = 0; i + 1 < across.size() && !borders; ++i) {
      borders = rule.coverage(across[i].centre(), across[i + 1].centre()) >= 0.9;
    }
    if (borders) kept.push_back(rule);
  }
  return kept;
}

int find(std::vector<int>& parent, int i) {
  while (parent[i] != i) i = parent[i] = parent[parent[i]];
  return i;
}

// The cells of a grid of rules: neighbouring cells whose shared stretch of
// line is mostly missing are one cell.
std::vector<GridCell> cellsOf(const std::vector<Rule>& hs, const std::vector<Rule>& vs, cv::Point origin) {
  const int rows = static_cast<int>(hs.size()) - 1, cols = static_cast<int>(vs.size()) - 1;
  std::vector<int> parent(static_cast<size_t>(rows * cols));
  std::iota(parent.begin(), parent.end(), 0);
  auto join = [&](int a, int b) { parent[find(parent, a)] = find(parent, b); };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const int at = r * cols + c;
      if (c + 1 < cols && vs[c + 1].coverage(hs[r].centre(), hs[r + 1].centre()) < 0.6) join(at, at + 1);
      if (r + 1 < rows && hs[r + 1].coverage(vs[c].centre(), vs[c + 1].centre()) < 0.6) join(at, at + cols);
    }
  }
  std::vector<GridCell> cells;
  std::vector<int> cellOfRoot(parent.size(), -1);
  for (int at = 0; at < rows * cols; ++at) {
    const int root = find(parent, at), r = at / cols, c = at % cols;
    if (cellOfRoot[root] < 0) {
      cellOfRoot[root] = static_cast<int>(cells.size());
      cells.push_back({r, c, 1, 1, {}});
    }
    GridCell& cell = cells[cellOfRoot[root]];
    cell.rowSpan = std::max(cell.rowSpan, r - cell.row + 1);
    cell.colSpan = std::max(cell.colSpan, c - cell.col + 1);
  }
  for (GridCell& cell : cells) {
    const Rule& top = hs[cell.row];
    const Rule& bottom = hs[cell.row + cell.rowSpan];
    const Rule& left = vs[cell.col];
    const Rule& right = vs[cell.col + cell.colSpan];
    cell.inside.left = origin.x + left.to + 1;
    cell.inside.top = origin.y + top.to + 1;
    cell.inside.width = std::max(0, right.from - left.to - 1);
    cell.inside.height = std::max(0, bottom.from - top.to - 1);
  }
  return cells;
}

// Copies into `out` (the table's part of the picture) the strokes of every
// stretch of a kept rule that borders a cell, the stretch widened by a pixel
// each side; a stretch a merged cell lacks is left alone, so a stroke of
// the text there is not wiped out.
void drawRules(const std::vector<Rule>& rules, const std::vector<Rule>& across, const cv::Mat& strokes, cv::Mat& out,
               bool vertical) {
  for (const Rule& rule : rules) {
    if (rule.virtualEdge) continue;
    const int limit = vertical ? strokes.cols : strokes.rows;
    const cv::Range band(std::max(rule.from - 1, 0), std::min(rule.to + 2, limit));
    for (size_t i = 0; i + 1 < across.size(); ++i) {
      const int a = across[i].centre(), b = across[i + 1].centre();
      if (rule.coverage(a, b) < 0.6) continue;
      const cv::Range along(std::max(a - 1, 0), std::min(b + 2, vertical ? strokes.rows : strokes.cols));
      cv::Mat dst = vertical ? out(along, band) : out(band, along);
      const cv::Mat src = vertical ? strokes(along, band) : strokes(band, along);
      cv::bitwise_or(dst, src, dst);
    }
  }
}

}  // namespace

RuledTables findRuledTables(const cv::Mat& grey) {
  RuledTables found;
  found.lines = cv::Mat::zeros(grey.size(), CV_8UC1);
  if (grey.empty()) return found;
  // Ink against its neighbourhood, so light grey rules on white count too.
  cv::Mat ink;
  cv::adaptiveThreshold(grey, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 15, 10);
  const int hLength = std::max(20, grey.cols / 60), vLength = std::max(12, grey.rows / 80);
  cv::Mat horizontal, vertical;
  cv::morphologyEx(ink, horizontal, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {hLength, 1}));
  cv::morphologyEx(ink, vertical, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_RECT, {1, vLength}));

  cv::Mat joined = horizontal | vertical, labels, stats, centroids;
  cv::dilate(joined, joined, cv::getStructuringElement(cv::MORPH_RECT, {5, 5}));
  const int count = cv::connectedComponentsWithStats(joined, labels, stats, centroids, 8, CV_32S);
  for (int label = 1; label < count; ++label) {
    const cv::Rect box(stats.at<int>(label, cv::CC_STAT_LEFT), stats.at<int>(label, cv::CC_STAT_TOP),
                       stats.at<int>(label, cv::CC_STAT_WIDTH), stats.at<int>(label, cv::CC_STAT_HEIGHT));
    if (box.width < 2 * hLength || box.height < 2 * vLength) continue;
    const cv::Mat h = horizontal(box), v = vertical(box);
    cv::Mat vt;
    cv::transpose(v, vt);
    // A rule runs unbroken over at least 3/10 of the table's extent (merged
    // cells break inner rules, never all of them).
    std::vector<Rule> hs = rulesOf(h, std::max(hLength, box.width * 3 / 10));
    std::vector<Rule> vs = rulesOf(vt, std::max(vLength, box.height * 3 / 10));
    const bool drawnBothWays = !hs.empty() && !vs.empty();
    addVirtualEdges(hs, 2, box.height - 3);
    addVirtualEdges(vs, 2, box.width - 3);
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<Rule> keptH = bordering(hs, vs), keptV = bordering(vs, keptH);
      const bool stable = keptH.size() == hs.size() && keptV.size() == vs.size();
      hs = std::move(keptH);
      vs = std::move(keptV);
      if (stable) break;
    }
    const auto real = [](const std::vector<Rule>& rules) {
      return std::count_if(rules.begin(), rules.end(), [](const Rule& r) { return !r.virtualEdge; });
    };
    if (!drawnBothWays || hs.size() < 2 || vs.size() < 2 || real(hs) == 0 || real(vs) == 0) continue;
    if ((hs.size() - 1) * (vs.size() - 1) < 2) continue;  // a framed box is no table

    RuledGrid grid;
    for (const Rule& r : hs) grid.ys.push_back(box.y + r.centre());
    for (const Rule& r : vs) grid.xs.push_back(box.x + r.centre());
    grid.cells = cellsOf(hs, vs, box.tl());
    grid.location = {grid.ys.front(), grid.xs.front(), grid.xs.back() - grid.xs.front() + 1,
                     grid.ys.back() - grid.ys.front() + 1};
    found.grids.push_back(std::move(grid));
    cv::Mat out = found.lines(box);
    drawRules(hs, vs, h, out, false);
    drawRules(vs, hs, v, out, true);
  }
  cv::dilate(found.lines, found.lines, cv::getStructuringElement(cv::MORPH_RECT, {3, 3}));
  std::sort(found.grids.begin(), found.grids.end(),
            [](const RuledGrid& a, const RuledGrid& b) { return a.location.top < b.location.top; });
  return found;
}

}  // namespace molan::server

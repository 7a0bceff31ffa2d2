#include "server/page_columns.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace molan::server {
namespace {

constexpr int kInkContrast = 60;  // grey levels from the background that count as ink
constexpr int kMinGutter = 20;    // pixels; and at least kGutterPerLine line heights
constexpr double kGutterPerLine = 2.5;
constexpr int kMargin = 4;  // pixels added around a region, so glyph edges stay inside

struct Span {
  int begin = 0, end = 0;  // [begin, end)
  int size() const { return end - begin; }
};

struct Band {
  Span rows;
  std::vector<Span> gutters;  // empty column runs with ink on both sides
};

struct Block {
  Span rows;
  int bands = 0;
  std::vector<Span> gutters;  // shared by every band of the block; empty: no columns
};

int backgroundOf(const uint8_t* grey, int width, int height, int stride) {
  std::array<long, 256> histogram{};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ++histogram[grey[static_cast<size_t>(y) * stride + x]];
  }
  return static_cast<int>(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

// The parts of `a` and `b` that overlap and are still wide enough.
std::vector<Span> common(const std::vector<Span>& a, const std::vector<Span>& b, int minWidth) {
  std::vector<Span> out;
  for (const Span& p : a) {
    for (const Span& q : b) {
      const Span both{std::max(p.begin, q.begin), std::min(p.end, q.end)};
      if (both.size() >= minWidth) out.push_back(both);
    }
  }
  return out;
}

}  // namespace

std::vector<PageRegion> pageRegions(const uint8_t* grey, int width, int height, int stride) {
  const PageRegion whole{0, 0, width, height};
  if (width <= 0 || height <= 0) return {whole};
  const int background = backgroundOf(grey, width, height, stride);
  auto ink = [&](int x, int y) { return std::abs(grey[static_cast<size_t>(y) * stride + x] - background) > kInkContrast; };

  // Bands: runs of rows with at least two ink pixels (a lone speck is noise).
  std::vector<Band> bands;
  for (int y = 0; y < height;) {
    int count = 0;
    for (int x = 0; x < width && count < 2; ++x) count += ink(x, y);
    if (count < 2) {
      ++y;
      continue;
    }
    if (bands.empty() || bands.back().rows.end != y) bands.push_back({{y, y + 1}, {}});
    bands.back().rows.end = ++y;
  }
  for (Band& band : bands) {
    std::vector<int> columns(static_cast<size_t>(width), 0);
    for (int y = band.rows.begin; y < band.rows.end; ++y) {
      for (int x = 0; x < width; ++x) columns[static_cast<size_t>(x)] += ink(x, y);
    }
    const int minGutter = std::max(kMinGutter, static_cast<int>(kGutterPerLine * band.rows.size()));
    int lastInk = -1;
    for (int x = 0; x < width; ++x) {
      if (columns[static_cast<size_t>(x)] == 0) continue;
      if (lastInk >= 0 && x - lastInk - 1 >= minGutter) band.gutters.push_back({lastInk + 1, x});
      lastInk = x;
    }
  }

  // Blocks: consecutive bands sharing a gutter, or consecutive bands without.
  std::vector<Block> blocks;
  for (const Band& band : bands) {
    if (!blocks.empty()) {
      Block& last = blocks.back();
      const int minGutter = std::max(kMinGutter, static_cast<int>(kGutterPerLine * band.rows.size()));
      if (last.gutters.empty() && band.gutters.empty()) {
        last.rows.end = band.rows.end;
        ++last.bands;
        continue;
      }
      if (!last.gutters.empty() && !band.gutters.empty()) {
        auto shared = common(last.gutters, band.gutters, minGutter);
        if (!shared.empty()) {
          last.gutters = std::move(shared);
          last.rows.end = band.rows.end;
          ++last.bands;
          continue;
        }
      }
    }
    blocks.push_back({band.rows, 1, band.gutters});
  }
  // A single line with wide gaps (a title bar, a label and its value) is
  // read as a line, with its neighbours.
  std::vector<Block> merged;
  for (Block block : blocks) {
    if (block.bands < 2) block.gutters.clear();
    if (!merged.empty() && merged.back().gutters.empty() && block.gutters.empty()) {
      merged.back().rows.end = block.rows.end;
      merged.back().bands += block.bands;
    } else {
      merged.push_back(std::move(block));
    }
  }
  if (merged.size() <= 1 && (merged.empty() || merged[0].gutters.empty())) return {whole};

  std::vector<PageRegion> regions;
  for (size_t i = 0; i < merged.size(); ++i) {
    const Block& block = merged[i];
    // Rows from the middle of the gap above to the middle of the gap below.
    const int top = i == 0 ? 0 : (merged[i - 1].rows.end + block.rows.begin) / 2;
    const int bottom = i + 1 == merged.size() ? height : (block.rows.end + merged[i + 1].rows.begin) / 2;
    int left = 0;
    for (const Span& gutter : block.gutters) {
      const int cut = (gutter.begin + gutter.end) / 2;
      regions.push_back({left, top, cut - left, bottom - top});
      left = cut;
    }
    regions.push_back({left, top, width - left, bottom - top});
  }
  for (PageRegion& r : regions) {
    const int x0 = std::max(0, r.left - kMargin), y0 = std::max(0, r.top - kMargin);
    r = {x0, y0, std::min(width, r.left + r.width + kMargin) - x0, std::min(height, r.top + r.height + kMargin) - y0};
  }
  return regions;
}

}  // namespace molan::server

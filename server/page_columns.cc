#include "server/page_columns.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace molan::server {
namespace {

constexpr int kInkContrast = 60;  // grey levels from the background that count as ink
constexpr int kMinGutter = 20;    // pixels; and at least kGutterPerLine line heights
constexpr double kGutterPerLine = 2.5;
constexpr double kSolid = 0.75;  // a band whose ink covers more than this of its extent is not text

struct Span {
  int begin = 0, end = 0;  // [begin, end)
  int size() const { return end - begin; }
};

struct Band {
  Span rows;
  std::vector<Span> gutters;  // empty column runs with ink on both sides
  bool solid = false;         // mostly ink: a bar or a picture, not a line of text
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
    int firstInk = -1, lastInk = -1;
    long total = 0;
    for (int x = 0; x < width; ++x) {
      if (columns[static_cast<size_t>(x)] == 0) continue;
      if (lastInk >= 0 && x - lastInk - 1 >= minGutter) band.gutters.push_back({lastInk + 1, x});
      if (firstInk < 0) firstInk = x;
      lastInk = x;
      total += columns[static_cast<size_t>(x)];
    }
    band.solid = total > kSolid * (lastInk - firstInk + 1) * band.rows.size();
  }
  // Solid bands (title bars, filled areas) are left out: read as a block of
  // text they come back as invented characters.
  const bool anySolid = std::any_of(bands.begin(), bands.end(), [](const Band& b) { return b.solid; });

  // Blocks: consecutive bands sharing a gutter, or consecutive bands without.
  std::vector<Block> blocks;
  bool afterSolid = false;
  for (const Band& band : bands) {
    if (band.solid) {
      afterSolid = true;
      continue;
    }
    if (!blocks.empty() && !std::exchange(afterSolid, false)) {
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
  auto bandBetweenIsSolid = [&](const Block& upper, const Block& lower) {
    return std::any_of(bands.begin(), bands.end(), [&](const Band& b) {
      return b.solid && b.rows.begin >= upper.rows.end && b.rows.end <= lower.rows.begin;
    });
  };
  // A single line with wide gaps (a title bar, a label and its value) is
  // read as a line, with its neighbours.
  std::vector<Block> merged;
  for (Block block : blocks) {
    if (block.bands < 2) block.gutters.clear();
    if (!merged.empty() && merged.back().gutters.empty() && block.gutters.empty() &&
        !bandBetweenIsSolid(merged.back(), block)) {
      merged.back().rows.end = block.rows.end;
      merged.back().bands += block.bands;
    } else {
      merged.push_back(std::move(block));
    }
  }
  if (!anySolid && merged.size() <= 1 && (merged.empty() || merged[0].gutters.empty())) return {whole};

  std::vector<PageRegion> regions;
  for (size_t i = 0; i < merged.size(); ++i) {
    const Block& block = merged[i];
    // Rows from the middle of the gap above to the middle of the gap below,
    // short of any solid band there.
    const int above = i == 0 ? 0 : merged[i - 1].rows.end;
    const int below = i + 1 == merged.size() ? height : merged[i + 1].rows.begin;
    int top = i == 0 ? 0 : (above + block.rows.begin) / 2;
    int bottom = i + 1 == merged.size() ? height : (block.rows.end + below) / 2;
    for (const Band& band : bands) {
      if (!band.solid) continue;
      if (band.rows.end <= block.rows.begin) top = std::max(top, band.rows.end);
      if (band.rows.begin >= block.rows.end) bottom = std::min(bottom, band.rows.begin);
    }
    int left = 0;
    for (const Span& gutter : block.gutters) {
      const int cut = (gutter.begin + gutter.end) / 2;
      regions.push_back({left, top, cut - left, bottom - top});
      left = cut;
    }
    regions.push_back({left, top, width - left, bottom - top});
  }
  return regions;
}

}  // namespace molan::server

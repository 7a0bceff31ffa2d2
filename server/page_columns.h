#pragma once
// Where the columns of a page are, so that Tesseract can read each block of
// text as one uniform block (which keeps screenshot lines whole) without
// running the lines of side-by-side columns together. Text lines are found as
// bands of rows holding ink; consecutive bands that share a wide empty gap
// (a gutter) form a column block and are cut at it; the other bands stay
// together as one block.
#include <cstdint>
#include <vector>

namespace molan::server {

struct PageRegion {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const PageRegion&) const = default;
};

// The regions of an 8-bit grey picture (`stride` bytes per row) in reading
// order: blocks top to bottom, the columns of a block left to right. One
// region covering the whole picture when there are no columns.
std::vector<PageRegion> pageRegions(const uint8_t* grey, int width, int height, int stride);

}  // namespace molan::server

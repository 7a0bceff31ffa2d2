#include "server/page_columns.h"

#include <gtest/gtest.h>

namespace molan::server {
namespace {

// A white page on which "lines" are dark rectangles.
struct Page {
  int width, height;
  std::vector<uint8_t> grey;
  Page(int w, int h) : width(w), height(h), grey(static_cast<size_t>(w) * h, 250) {}
  void line(int x, int y, int w, int h) {
    for (int r = y; r < y + h; ++r) {
      // Words 30 px wide with 8 px of space between, drawn as strokes (2 px
      // of ink in 5), about as much ink as in a line of text.
      for (int c = x; c < x + w; ++c) {
        grey[static_cast<size_t>(r) * width + c] = (c - x) % 38 < 30 && (c - x) % 5 < 2 ? 20 : 250;
      }
    }
  }
  std::vector<PageRegion> regions() const { return pageRegions(grey.data(), width, height, width); }
};

TEST(PageRegions, LeftAlignedLinesStayOneRegion) {
  // Screenshot lines of different lengths, and one line with a wide gap in
  // it (a label and its value) that must not make a column.
  Page page(800, 300);
  page.line(20, 20, 600, 16);
  page.line(20, 60, 300, 16);
  page.line(20, 100, 700, 16);
  page.line(20, 140, 100, 16);
  page.line(400, 140, 200, 16);
  page.line(20, 180, 500, 16);
  EXPECT_EQ(page.regions(), (std::vector<PageRegion>{{0, 0, 800, 300}}));
  EXPECT_EQ(Page(50, 40).regions(), (std::vector<PageRegion>{{0, 0, 50, 40}}));
}

TEST(PageRegions, ColumnsUnderAHeadingAreReadOneAfterTheOther) {
  Page page(800, 400);
  page.line(20, 20, 700, 20);  // a heading across the page
  for (int i = 0; i < 5; ++i) {
    page.line(20, 80 + i * 40, 330 - (i == 4 ? 200 : 0), 16);  // left column, short last line
    page.line(440, 84 + i * 40, 320, 16);                      // right column, lines a little lower
  }
  const auto regions = page.regions();
  ASSERT_EQ(regions.size(), 3u);
  // The heading alone, then the left column, then the right one.
  EXPECT_LE(regions[0].top + regions[0].height, 80);
  EXPECT_EQ(regions[0].width, 800);
  EXPECT_EQ(regions[1].left, 0);
  EXPECT_GT(regions[1].left + regions[1].width, 350);
  EXPECT_LT(regions[1].left + regions[1].width, 440);
  EXPECT_EQ(regions[2].left + regions[2].width, 800);
  EXPECT_LT(regions[2].left, 440);
  EXPECT_EQ(regions[1].left + regions[1].width, regions[2].left);
  for (int i : {1, 2}) {
    EXPECT_LE(regions[i].top, 80);
    EXPECT_GE(regions[i].top + regions[i].height, 84 + 4 * 40 + 16);
  }
}

TEST(PageRegions, SolidBarsAreLeftOut) {
  // A title bar across the top and a filled box further down: the text
  // between and below is read, the bars are not.
  Page page(600, 300);
  for (int y = 0; y < 28; ++y) std::fill_n(page.grey.begin() + y * 600, 600, 40);
  page.line(20, 50, 500, 16);
  page.line(20, 90, 400, 16);
  for (int y = 140; y < 200; ++y) std::fill_n(page.grey.begin() + y * 600 + 20, 300, 40);
  page.line(20, 240, 500, 16);
  const auto regions = page.regions();
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].top, 28);
  EXPECT_LE(regions[0].top + regions[0].height, 140);
  EXPECT_GE(regions[0].top + regions[0].height, 106);
  EXPECT_GE(regions[1].top, 200);
  EXPECT_LE(regions[1].top, 240);
  EXPECT_EQ(regions[1].top + regions[1].height, 300);
}

}  // namespace
}  // namespace molan::server

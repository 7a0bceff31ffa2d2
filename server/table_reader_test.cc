// Tables rendered here, with and without ruling lines, merged and empty
// cells, 3 to 10 rows, read with 高精度's PP-OCR engine and scored cell by
// cell: place, spans and words. The engine is loaded once for the suite.
#include "server/table_reader.h"

#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include "server/picture_decode.h"
#include "server/picture_mat.h"
#include "server/ppocr_engine.h"
#include "server/table_grid.h"
#include "server/table_layout.h"
#include "server/testing/table_pictures.h"
#include "server/testing/utf8.h"

namespace molan::server {
namespace {

using testing::utf8;

class TableReaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    quietPictureLibrary();
    engine_ = new PpOcrEngine();
    std::string error;
    ASSERT_TRUE(engine_->init(defaultOcrModelsDir(), &error)) << error;
  }
  static void TearDownTestSuite() { delete engine_; }
  static PpOcrEngine* engine_;
};
PpOcrEngine* TableReaderTest::engine_ = nullptr;

std::vector<std::vector<std::string>> grades(int rows) {
  const char8_t* names[] = {u8"张伟", u8"王芳", u8"李娜", u8"刘洋", u8"陈静", u8"杨磊", u8"赵敏", u8"黄强", u8"周杰"};
  std::vector<std::vector<std::string>> cells = {{utf8(u8"姓名"), utf8(u8"城市"), "Score", utf8(u8"日期")}};
  const char8_t* cities[] = {u8"北京", u8"上海", u8"广州", u8"深圳", u8"杭州"};
  for (int r = 1; r < rows; ++r) {
    cells.push_back({utf8(names[(r - 1) % 9]), utf8(cities[r % 5]), std::to_string(60 + r * 7 % 40) + ".5",
                     "2024-0" + std::to_string(1 + r % 9) + "-1" + std::to_string(r % 10)});
  }
  return cells;
}

testing::TableSpec specOf(std::vector<std::vector<std::string>> cells, std::vector<testing::Merge> merges, bool ruled,
                          int pointSize = 16, int padding = 12) {
  testing::TableSpec spec;
  spec.cells = std::move(cells);
  spec.merges = std::move(merges);
  spec.ruled = ruled;
  spec.pointSize = pointSize;
  spec.padding = padding;
  return spec;
}

const Table* onlyTable(const TableResult& result) { return result.tables.size() == 1 ? &result.tables[0] : nullptr; }

TEST_F(TableReaderTest, CellsOfTablesWithAndWithoutLinesInRowOrder) {
  struct Case {
    const char* what;
    testing::TableSpec spec;
  };
  std::vector<Case> cases = {
      {"3 rows, lines", specOf(grades(3), {}, true)},
      {"3 rows, no lines", specOf(grades(3), {}, false, 16, 16)},
      {"10 rows, lines", specOf(grades(10), {}, true)},
      {"10 rows, no lines", specOf(grades(10), {}, false, 16, 16)},
      {"6 rows, lines, 14 px", specOf(grades(6), {}, true, 14, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rendered = testing::renderTable(c.spec);
    ASSERT_FALSE(rendered.picture.empty());
    const auto result = readTables(*engine_, rendered.picture, 40000000, nullptr);
    ASSERT_TRUE(result);
    const Table* table = onlyTable(*result);
    ASSERT_NE(table, nullptr) << result->tables.size() << " tables";
    EXPECT_EQ(table->rows, static_cast<int>(c.spec.cells.size()));
    EXPECT_EQ(table->cols, 4);
    EXPECT_EQ(table->ruled, c.spec.ruled);
    EXPECT_GE(testing::cellsExact(rendered.expected, table->cells), 0.95) << testing::describeCells(table->cells);
    // The text view: one line per row, the row's cells in order.
    ASSERT_EQ(result->text.lines.size(), c.spec.cells.size());
    EXPECT_EQ(result->text.lines[1].text.find(c.spec.cells[1][0]), 0u) << result->text.lines[1].text;
  }
}

TEST_F(TableReaderTest, MergedAndEmptyCellsKeepTheirPlaces) {
  testing::TableSpec spec = specOf({{utf8(u8"项目"), utf8(u8"第一季度"), "", utf8(u8"备注")},
                           {"", utf8(u8"收入"), utf8(u8"支出"), ""},
                           {utf8(u8"办公"), "1200", "800", utf8(u8"已结清")},
                           {utf8(u8"差旅"), "", "450", ""},
                           {utf8(u8"合计"), "1200", "1250", ""}},
                                    {{0, 1, 1, 2}, {0, 0, 2, 1}, {0, 3, 2, 1}}, true);
  const auto rendered = testing::renderTable(spec);
  const auto result = readTables(*engine_, rendered.picture, 40000000, nullptr);
  ASSERT_TRUE(result);
  const Table* table = onlyTable(*result);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows, 5);
  ASSERT_EQ(table->cols, 4);
  EXPECT_EQ(testing::cellsExact(rendered.expected, table->cells), 1.0) << testing::describeCells(table->cells);
  // Every grid place is covered by exactly one cell.
  std::vector<int> covered(20, 0);
  for (const TableCell& cell : table->cells) {
    ASSERT_LE(cell.row + cell.rowSpan, 5);
    ASSERT_LE(cell.col + cell.colSpan, 4);
    for (int r = cell.row; r < cell.row + cell.rowSpan; ++r) {
      for (int c = cell.col; c < cell.col + cell.colSpan; ++c) ++covered[r * 4 + c];
    }
  }
  EXPECT_EQ(std::count(covered.begin(), covered.end(), 1), 20);
}

TEST_F(TableReaderTest, MergedHeaderWithoutLinesSpansItsColumns) {
  testing::TableSpec spec = specOf({{utf8(u8"姓名"), utf8(u8"成绩"), ""},
                           {"", utf8(u8"语文"), utf8(u8"数学")},
                           {utf8(u8"张伟"), "92", "88"},
                           {utf8(u8"王芳"), "85", "97"}},
                                    {{0, 1, 1, 2}}, false, 16, 20);
  const auto rendered = testing::renderTable(spec);
  const auto result = readTables(*engine_, rendered.picture, 40000000, nullptr);
  ASSERT_TRUE(result);
  const Table* table = onlyTable(*result);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->cols, 3);
  // Without lines a cell spanning rows cannot be told from an empty one
  // below it, so the expected cells are the rendered ones with the empty
  // cell under 姓名 kept apart.
  EXPECT_EQ(testing::cellsExact(rendered.expected, table->cells), 1.0) << testing::describeCells(table->cells);
}

TEST_F(TableReaderTest, TextAroundATableKeepsItsPlaceInTheText) {
  testing::TableSpec spec = specOf(grades(4), {}, true);
  spec.title = utf8(u8"员工信息表");
  const auto rendered = testing::renderTable(spec);
  const auto result = readTables(*engine_, rendered.picture, 40000000, nullptr);
  ASSERT_TRUE(result);
  ASSERT_EQ(result->tables.size(), 1u);
  ASSERT_EQ(result->text.lines.size(), 5u);
  EXPECT_EQ(result->text.lines[0].text, spec.title);
  EXPECT_EQ(result->text.paragraphs.size(), 5u);
}

TEST(TableGrid, RuledGridOfAPlainPictureIsEmpty) {
  // Text alone, underlines and a framed box are no tables.
  cv::Mat grey(200, 400, CV_8UC1, cv::Scalar(255));
  cv::line(grey, {20, 50}, {300, 50}, cv::Scalar(0));
  cv::rectangle(grey, {20, 80}, {300, 180}, cv::Scalar(0));
  EXPECT_TRUE(findRuledTables(grey).grids.empty());
}

TEST(TableGrid, LightGreyLinesAndAMissingOuterFrameAreFound) {
  // Two inner vertical lines, horizontal lines full width, no left or right
  // border: three columns, the outer edges where the rules end.
  cv::Mat grey(220, 500, CV_8UC1, cv::Scalar(255));
  for (int y : {20, 70, 120, 170}) cv::line(grey, {20, y}, {470, y}, cv::Scalar(210));
  for (int x : {170, 320}) cv::line(grey, {x, 20}, {x, 170}, cv::Scalar(210));
  const RuledTables found = findRuledTables(grey);
  ASSERT_EQ(found.grids.size(), 1u);
  EXPECT_EQ(found.grids[0].ys.size(), 4u);
  EXPECT_EQ(found.grids[0].xs.size(), 4u);
  EXPECT_EQ(found.grids[0].cells.size(), 9u);
}

TEST(TableLayout, ALineJoinedAcrossARuleIsReadAgainInEachCell) {
  // Two cells side by side, the rule at x = 50; one recognised line runs
  // over it with ink on both sides, its middle on the rule itself.
  RuledGrid grid;
  grid.ys = {0, 31};
  grid.xs = {0, 50, 101};
  grid.cells = {{0, 0, 1, 1, {1, 1, 48, 29}}, {0, 1, 1, 1, {1, 51, 49, 29}}};
  grid.location = {0, 0, 102, 32};
  cv::Mat ink = cv::Mat::zeros(32, 102, CV_8UC1);
  ink(cv::Rect(12, 10, 30, 12)).setTo(255);
  ink(cv::Rect(58, 10, 30, 12)).setTo(255);
  const std::vector<OcrLine> lines = {{utf8(u8"编号城市"), 8, 10, 80, 16}};  // top 8, left 10: middle x = 50
  const TableLayout layout = layoutTables(lines, {grid}, ink);
  ASSERT_EQ(layout.tables.size(), 1u);
  ASSERT_EQ(layout.tables[0].cellPieces.size(), 2u);
  for (const auto& own : layout.tables[0].cellPieces) {
    ASSERT_EQ(own.size(), 1u);
    EXPECT_FALSE(layout.pieces[own[0]].known);
  }
  // The same line within its cell's blank margin on the right is its own.
  ink(cv::Rect(58, 10, 30, 12)).setTo(0);
  const std::vector<OcrLine> inside = {{utf8(u8"编号"), 8, 10, 46, 16}};
  const TableLayout alone = layoutTables(inside, {grid}, ink);
  ASSERT_EQ(alone.tables[0].cellPieces[0].size(), 1u);
  EXPECT_TRUE(alone.pieces[alone.tables[0].cellPieces[0][0]].known);
  EXPECT_TRUE(alone.tables[0].cellPieces[1].empty());
}

TEST(PictureMat, GreyBmpDecodesBackToTheSamePixels) {
  cv::Mat grey(7, 13, CV_8UC1);
  for (int y = 0; y < grey.rows; ++y) {
    for (int x = 0; x < grey.cols; ++x) grey.at<uint8_t>(y, x) = static_cast<uint8_t>(x * 19 + y * 7);
  }
  const auto back = decodeGrey(encodeGreyBmp(grey), 1000, nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(cv::countNonZero(*back != grey), 0);
}

}  // namespace
}  // namespace molan::server

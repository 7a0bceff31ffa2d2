#pragma once
// Rendered tables for the table tests: cells of known text at known places,
// with or without ruling lines, merged cells drawn as one.
#include <string>
#include <vector>

#include "base/bytes.h"
#include "server/function_result.h"

namespace molan::server::testing {

struct Merge {
  int row, col, rowSpan, colSpan;
};

struct TableSpec {
  std::vector<std::vector<std::string>> cells;  // rows of UTF-8 texts, "" for an empty cell
  std::vector<Merge> merges;                     // the top-left cell's text is drawn over the whole area
  bool ruled = true;
  int pointSize = 16;
  int padding = 12;  // blank between a cell's text and its border, each side
  std::string title;  // a line of text above the table, when not empty
};

struct RenderedTable {
  Bytes picture;                      // PNG
  std::vector<TableCell> expected;    // reading order, words and spans (locations not compared)
};

RenderedTable renderTable(const TableSpec& spec);

// What fraction of `expected`'s cells `got` has with the same place, spans
// and words.
// The cells as text, one per line: "row,col rowSpan x colSpan: words" (for failure messages).
std::string describeCells(const std::vector<TableCell>& cells);

double cellsExact(const std::vector<TableCell>& expected, const std::vector<TableCell>& got);

}  // namespace molan::server::testing

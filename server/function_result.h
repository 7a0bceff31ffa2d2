#pragma once
// What the recognition functions beyond plain text hand back: tables with
// their cells, and the codes found in a picture. Texts are UTF-8, boxes in
// pixels of the picture as the client sent it.
#include <string>
#include <vector>

#include "server/ocr_result.h"

namespace molan::server {

struct PixelBox {
  int top = 0, left = 0, width = 0, height = 0;
  int right() const { return left + width; }
  int bottom() const { return top + height; }
  bool operator==(const PixelBox&) const = default;
};

// One cell: 0-based row and column of its top-left corner and how many rows
// and columns it covers. An empty cell is kept with empty words.
struct TableCell {
  int row = 0, col = 0, rowSpan = 1, colSpan = 1;
  std::string words;
  PixelBox location;
  bool operator==(const TableCell&) const = default;
};

// A table: its size in rows and columns, its box, and its cells in reading
// order (row by row, left to right), each grid position covered once.
struct Table {
  int rows = 0, cols = 0;
  PixelBox location;
  bool ruled = false;  // its structure came from drawn lines (not written to the reply)
  std::vector<TableCell> cells;
};

// A table reply: the tables, and the text in reading order (each table row
// one line) with its paragraphs, for the plain-text view.
struct TableResult {
  std::vector<Table> tables;
  OcrResult text;
};

// One decoded code: its symbology ("QR_CODE", "EAN_13", ...), its text as
// UTF-8, and the upright box around it.
struct CodeEntry {
  std::string type;
  std::string text;
  PixelBox location;
  bool operator==(const CodeEntry&) const = default;
};

struct CodeResult {
  std::vector<CodeEntry> codes;
  OcrResult text;  // one line per code, its text
};

}  // namespace molan::server

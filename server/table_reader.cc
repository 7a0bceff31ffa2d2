#include "server/table_reader.h"

#include <algorithm>
#include <chrono>
#include <opencv2/imgproc.hpp>

#include "server/picture_mat.h"
#include "server/table_grid.h"
#include "server/table_layout.h"

namespace molan::server {
namespace {

using Clock = std::chrono::steady_clock;

// The deadline left of the whole reading for one more engine call.
struct Budget {
  const OcrDeadline& whole;
  Clock::time_point started = Clock::now();
  bool spent(OcrDeadline* next) const {
    next->abandoned = whole.abandoned;
    if (whole.milliseconds <= 0) return false;
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
    next->milliseconds = whole.milliseconds - static_cast<int>(used);
    return next->milliseconds <= 0;
  }
};

std::optional<TableResult> fail(OcrFailure* failure, BytesView reason) {
  if (failure) failure->reason = Bytes(reason);
  return std::nullopt;
}

// Reads one piece again on its own, with a white margin around it.
bool readPiece(RecognitionEngine& engine, const cv::Mat& cleaned, TextPiece& piece, long long maxPixels,
               const Budget& budget, OcrFailure* failure) {
  const cv::Rect area =
      cv::Rect(piece.box.left, piece.box.top, piece.box.width, piece.box.height) & cv::Rect(0, 0, cleaned.cols, cleaned.rows);
  piece.known = true;
  if (area.width < 4 || area.height < 4) return true;
  // At least 16 white pixels around it, and a size in multiples of 32 (the
  // engine pads its input to that). Isolated: a border around a part of a
  // larger picture is otherwise taken from the picture itself, and the
  // cells beside were read into this one (a cell 张伟 came back as 张伟三).
  const int width = (area.width + 32 + 31) / 32 * 32, height = (area.height + 32 + 31) / 32 * 32;
  const int left = (width - area.width) / 2, top = (height - area.height) / 2;
  cv::Mat part;
  cv::copyMakeBorder(cleaned(area), part, top, height - area.height - top, left, width - area.width - left,
                     cv::BORDER_CONSTANT | cv::BORDER_ISOLATED, cv::Scalar(255));
  OcrDeadline deadline;
  if (budget.spent(&deadline)) return fail(failure, "：识别超时"), false;
  const auto read = engine.recognize(encodeGreyBmp(part), OcrMode::kAccurate, maxPixels, failure, deadline);
  if (!read) return false;
  std::vector<TextPiece> parts;
  for (const OcrLine& line : read->lines) parts.push_back({{line.top, line.left, line.width, line.height}, line.text});
  piece.text = joinPieces(std::move(parts));
  return true;
}

PixelBox unite(const PixelBox& a, const PixelBox& b) {
  if (a.width == 0 && a.height == 0) return b;
  const int left = std::min(a.left, b.left), top = std::min(a.top, b.top);
  return {top, left, std::max(a.right(), b.right()) - left, std::max(a.bottom(), b.bottom()) - top};
}

// One block of the text: a table's rows or one of the engine's paragraphs.
struct Block {
  int top = 0;
  std::vector<OcrLine> lines;
  bool linesAreParagraphs = false;
};

OcrResult textOf(const std::vector<Table>& tables, const std::vector<int>& taken, const OcrResult& read) {
  std::vector<Block> blocks;
  for (const Table& table : tables) {
    Block block{table.location.top, {}, true};
    for (int r = 0; r < table.rows; ++r) {
      OcrLine line;
      PixelBox box;
      for (const TableCell& cell : table.cells) {
        if (cell.row != r) continue;
        box = unite(box, cell.location);
        if (cell.words.empty()) continue;
        if (!line.text.empty()) line.text += ' ';
        line.text += cell.words;
      }
      if (line.text.empty()) continue;
      line.top = box.top, line.left = box.left, line.width = box.width, line.height = box.height;
      block.lines.push_back(std::move(line));
    }
    blocks.push_back(std::move(block));
  }
  for (const auto& paragraph : read.paragraphs) {
    Block block;
    for (int i : paragraph) {
      if (std::find(taken.begin(), taken.end(), i) == taken.end()) block.lines.push_back(read.lines[i]);
    }
    if (block.lines.empty()) continue;
    block.top = block.lines.front().top;
    blocks.push_back(std::move(block));
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) { return a.top < b.top; });
  OcrResult text;
  for (Block& block : blocks) {
    std::vector<int> paragraph;
    for (OcrLine& line : block.lines) {
      const int index = static_cast<int>(text.lines.size());
      text.lines.push_back(std::move(line));
      if (block.linesAreParagraphs) {
        text.paragraphs.push_back({index});
      } else {
        paragraph.push_back(index);
      }
    }
    if (!paragraph.empty()) text.paragraphs.push_back(std::move(paragraph));
  }
  return text;
}

}  // namespace

std::optional<TableResult> readTables(RecognitionEngine& engine, BytesView picture, long long maxPixels,
                                      OcrFailure* failure, const OcrDeadline& deadline) {
  const Budget budget{deadline};
  auto grey = decodeGrey(picture, maxPixels, failure);
  if (!grey) return std::nullopt;
  const RuledTables ruled = findRuledTables(*grey);
  cv::Mat cleaned = grey->clone();
  cleaned.setTo(255, ruled.lines);

  OcrDeadline first;
  if (budget.spent(&first)) return fail(failure, "：识别超时");
  // Without ruling lines the engine gets the picture as sent (in colour).
  const auto read = ruled.grids.empty() ? engine.recognize(picture, OcrMode::kAccurate, maxPixels, failure, first)
                                        : engine.recognize(encodeGreyBmp(cleaned), OcrMode::kAccurate, maxPixels, failure, first);
  if (!read) return std::nullopt;

  cv::Mat ink;
  cv::adaptiveThreshold(cleaned, ink, 255, cv::ADAPTIVE_THRESH_MEAN_C, cv::THRESH_BINARY_INV, 25, 15);
  TableLayout layout = layoutTables(read->lines, ruled.grids, ink);
  for (TextPiece& piece : layout.pieces) {
    if (!piece.known && !readPiece(engine, cleaned, piece, maxPixels, budget, failure)) return std::nullopt;
  }

  TableResult result;
  std::vector<int> taken;
  for (LaidTable& laid : layout.tables) {
    for (size_t c = 0; c < laid.table.cells.size(); ++c) {
      std::vector<TextPiece> own;
      for (int p : laid.cellPieces[c]) own.push_back(layout.pieces[p]);
      laid.table.cells[c].words = joinPieces(std::move(own));
    }
    taken.insert(taken.end(), laid.lines.begin(), laid.lines.end());
    result.tables.push_back(std::move(laid.table));
  }
  result.text = textOf(result.tables, taken, *read);
  return result;
}

}  // namespace molan::server

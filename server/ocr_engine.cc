#include "server/ocr_engine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "server/cjk_spacing.h"
#include "server/page_columns.h"
#include "server/paragraphs.h"

namespace molan::server {
namespace {

std::optional<OcrResult> fail(OcrFailure* failure, BytesView reason) {
  if (failure) failure->reason = Bytes(reason);
  return std::nullopt;
}

// Appends the recognised lines of the last Recognize call with their boxes
// (moved by the region's place `x`, `y`, then divided by `scale`) and their
// paragraphs: the region is one block for the paragraph rule (paragraphs.h),
// and where Tesseract starts a paragraph inside it one starts too; Tesseract
// never joins lines the rule keeps apart.
void collectLines(tesseract::TessBaseAPI& api, int x, int y, int scale, OcrResult* result) {
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return;
  std::vector<int> block, starts;
  bool newParagraph = true;
  do {
    if (it->IsAtBeginningOf(tesseract::RIL_PARA)) newParagraph = true;
    if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
    std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
    std::string text = raw ? removeCjkBlanks(raw.get()) : std::string();
    if (text.empty()) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
    const int index = static_cast<int>(result->lines.size());
    if (newParagraph) starts.push_back(index);
    newParagraph = false;
    block.push_back(index);
    result->lines.push_back(
        {std::move(text), (top + y) / scale, (left + x) / scale, (right - left) / scale, (bottom - top) / scale});
  } while (it->Next(tesseract::RIL_TEXTLINE));
  for (auto& paragraph : blockParagraphs(result->lines, block, starts)) result->paragraphs.push_back(std::move(paragraph));
}

constexpr int kSmallTextRows = 13;  // text lines lower than this are small text

// The median height of the bands of rows holding ink (a pixel 60 grey levels
// or more away from its row's median, so that a gradient background is no
// ink): about the height of the picture's text lines. 0 when there is no ink.
int medianInkBand(const std::vector<uint8_t>& bytes, int w, int h) {
  if (bytes.empty()) return 0;
  std::vector<int> bands;
  std::vector<uint8_t> row(static_cast<size_t>(w));
  int run = 0;
  for (int y = 0; y <= h; ++y) {
    bool ink = false;
    if (y < h) {
      const uint8_t* line = bytes.data() + static_cast<size_t>(y) * w;
      row.assign(line, line + w);
      std::nth_element(row.begin(), row.begin() + w / 2, row.end());
      const int background = row[static_cast<size_t>(w / 2)];
      for (int x = 0; x < w && !ink; ++x) ink = std::abs(line[x] - background) >= 60;
    }
    if (ink) {
      ++run;
    } else if (run > 0) {
      bands.push_back(run);
      run = 0;
    }
  }
  if (bands.empty()) return 0;
  std::nth_element(bands.begin(), bands.begin() + static_cast<long>(bands.size() / 2), bands.end());
  return bands[bands.size() / 2];
}

}  // namespace

OcrEngine::OcrEngine() : api_(std::make_unique<tesseract::TessBaseAPI>()) {}

OcrEngine::~OcrEngine() {
  if (api_) api_->End();
}

bool OcrEngine::init(const std::string& tessdata, const std::string& languages, std::string* error) {
  if (api_->Init(tessdata.empty() ? nullptr : tessdata.c_str(), languages.c_str(), tesseract::OEM_LSTM_ONLY) != 0) {
    if (error) *error = "cannot load Tesseract languages '" + languages + "'";
    return false;
  }
  api_->SetVariable("debug_file", "/dev/null");
  // Each region of the page (page_columns.h) is read as one uniform block of
  // text: the automatic layout took parts of screenshot lines for columns.
  api_->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  // Sauvola's local threshold instead of one Otsu threshold per picture: a
  // region cut out below a title bar has only paper and text left, and the
  // global threshold then thinned small Chinese lines until whole lines were
  // read as Latin letters (13 px: 0.900 with Otsu, 0.933 with Sauvola).
  api_->SetVariable("thresholding_method", "2");
  return true;
}

std::optional<OcrResult> OcrEngine::recognize(BytesView picture, OcrMode mode, long long maxPixels,
                                              OcrFailure* failure, const OcrDeadline& deadline) {
  PixPtr decoded = decodePicture(picture, maxPixels, failure);
  if (!decoded) return std::nullopt;
  PixPtr grey(pixConvertTo8(decoded.get(), 0));
  if (!grey) return fail(failure, "：图片无法解码");
  const int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
  // Regions are found on the picture as sent and scaled with it.
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const l_uint32* row = pixGetData(grey.get()) + static_cast<size_t>(y) * pixGetWpl(grey.get());
    for (int x = 0; x < w; ++x) bytes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(GET_DATA_BYTE(row, x));
  }
  // Light text on a dark background (dark mode) is turned into dark on light:
  // Tesseract read such screenshots at 0.42 of characters, as it is at 0.99.
  std::vector<uint8_t> sorted = bytes;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
  if (!sorted.empty() && sorted[sorted.size() / 2] < 100) {
    pixInvert(grey.get(), grey.get());
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(255 - b);
  }
  const std::vector<PageRegion> regions = pageRegions(bytes.data(), w, h, w);

  // 高精度 doubles every picture up to kAccurateMaxSide; 标准 only one whose
  // text is small, where Tesseract loses whole characters (10-11 px text:
  // 0.69 of characters read as sent, 0.83 doubled; at 13-20 px doubling
  // read 0.01-0.03 less).
  int scale = 1;
  const bool small = medianInkBand(bytes, w, h) < kSmallTextRows;
  if ((mode == OcrMode::kAccurate || small) && std::max(w, h) <= kAccurateMaxSide) {
    PixPtr big(pixScaleGrayLI(grey.get(), 2.0f, 2.0f));
    if (big) {
      grey = std::move(big);
      scale = 2;
    }
  }

  const auto started = std::chrono::steady_clock::now();
  OcrResult result;
  for (const PageRegion& region : regions) {
    // Each region as a picture of its own: Tesseract's SetRectangle on the
    // whole picture read small text far worse than the same rows cut out.
    const int x = region.left * scale, y = region.top * scale;
    PixPtr part;
    if (region != PageRegion{0, 0, w, h}) {
      Box* box = boxCreate(x, y, region.width * scale, region.height * scale);
      part.reset(pixClipRectangle(grey.get(), box, nullptr));
      boxDestroy(&box);
      if (!part) return fail(failure, "：文字识别失败");
    }
    api_->SetImage(part ? part.get() : grey.get());
    tesseract::ETEXT_DESC monitor;
    if (deadline.milliseconds > 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
      monitor.set_deadline_msecs(std::max(1, deadline.milliseconds - static_cast<int>(spent.count())));
    }
    if (deadline.abandoned) {
      monitor.cancel = [](void* abandoned, int) { return (*static_cast<const std::function<bool()>*>(abandoned))(); };
      monitor.cancel_this = const_cast<std::function<bool()>*>(&deadline.abandoned);
    }
    if (api_->Recognize(&monitor) != 0) {
      api_->Clear();
      if (monitor.deadline_exceeded()) return fail(failure, "：识别超时");
      return fail(failure, deadline.abandoned && deadline.abandoned() ? "：客户端已断开" : "：文字识别失败");
    }
    collectLines(*api_, x, y, scale, &result);
  }
  api_->Clear();
  return result;
}

}  // namespace molan::server

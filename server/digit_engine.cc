#include "server/digit_engine.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "server/page_columns.h"
#include "server/picture_decode.h"

namespace molan::server {
namespace {

// Symbols read with less confidence than this (0-100) are taken for
// characters outside the set.
constexpr float kSureSymbol = 50.0f;

std::optional<OcrResult> fail(OcrFailure* failure, BytesView reason) {
  if (failure) failure->reason = Bytes(reason);
  return std::nullopt;
}

std::string trimmed(const char* raw) {
  std::string text = raw ? raw : "";
  const size_t first = text.find_first_not_of(" \n");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

// The text of the line the iterator stands at, symbol by symbol: a symbol
// the model is unsure of is a character outside the set forced onto the
// nearest one in it, and is left out, standing for a blank; words keep one
// blank between them. The iterator ends on the line's last symbol.
std::string lineText(tesseract::ResultIterator& it) {
  std::string text;
  bool gap = false;
  do {
    if (it.IsAtBeginningOf(tesseract::RIL_WORD) && !text.empty()) gap = true;
    std::unique_ptr<char[]> symbol(it.GetUTF8Text(tesseract::RIL_SYMBOL));
    if (!symbol || it.Confidence(tesseract::RIL_SYMBOL) < kSureSymbol) {
      gap = !text.empty();  // what stood there separates the numbers beside it
      continue;
    }
    const std::string piece = trimmed(symbol.get());
    if (piece.empty()) continue;
    if (gap && !text.empty()) text += ' ';
    gap = false;
    text += piece;
  } while (!it.IsAtFinalElement(tesseract::RIL_TEXTLINE, tesseract::RIL_SYMBOL) && it.Next(tesseract::RIL_SYMBOL));
  return text;
}

// Each line with a digit, its box moved by the region's place and divided by `scale`.
void collectLines(tesseract::TessBaseAPI& api, int x, int y, int scale, OcrResult* result) {
  std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
  if (!it) return;
  do {
    if (it->Empty(tesseract::RIL_TEXTLINE)) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom);
    std::string text = lineText(*it);
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    result->paragraphs.push_back({static_cast<int>(result->lines.size())});
    result->lines.push_back(
        {std::move(text), (top + y) / scale, (left + x) / scale, (right - left) / scale, (bottom - top) / scale});
  } while (it->Next(tesseract::RIL_TEXTLINE));
}

// Whether a symbol the general model read stays visible to the digit
// model: ASCII digits and signs (the restricted model drops a sign it cannot
// place, and painting one out can join the numbers beside it), the yen
// signs, and the letters that look like digits (O 0, l I 1, S 5, B 8, Z 2);
// Chinese characters, full-width punctuation and other letters are painted out.
bool keepsForDigits(const std::string& symbol) {
  if (symbol.empty()) return true;
  if (symbol == "\xEF\xBF\xA5" || symbol == "\xC2\xA5") return true;  // ￥ ¥
  if (static_cast<unsigned char>(symbol[0]) >= 0x80) return false;
  const char c = symbol[0];
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return std::string_view("OolISBZ").find(c) != std::string_view::npos;
  return true;
}

// Paints out of `part` every symbol the general model read that cannot be
// part of a number.
void paintOutNonNumbers(tesseract::TessBaseAPI& general, Pix* part) {
  std::unique_ptr<tesseract::ResultIterator> it(general.GetIterator());
  if (!it) return;
  do {
    if (it->Empty(tesseract::RIL_SYMBOL)) continue;
    std::unique_ptr<char[]> symbol(it->GetUTF8Text(tesseract::RIL_SYMBOL));
    if (!symbol || keepsForDigits(trimmed(symbol.get()))) continue;
    int left = 0, top = 0, right = 0, bottom = 0;
    it->BoundingBox(tesseract::RIL_SYMBOL, &left, &top, &right, &bottom);
    Box* box = boxCreate(left, top, right - left, bottom - top);
    pixSetInRectArbitrary(part, box, 255);
    boxDestroy(&box);
  } while (it->Next(tesseract::RIL_SYMBOL));
}

}  // namespace

DigitEngine::DigitEngine()
    : general_(std::make_unique<tesseract::TessBaseAPI>()), digits_(std::make_unique<tesseract::TessBaseAPI>()) {}

DigitEngine::~DigitEngine() {
  if (general_) general_->End();
  if (digits_) digits_->End();
}

void DigitEngine::configure(const std::string& tessdata, const std::string& languages) {
  tessdata_ = tessdata;
  languages_ = languages;
}

bool DigitEngine::init(const std::string& tessdata, const std::string& languages, std::string* error) {
  configure(tessdata, languages);
  return load(error);
}

bool DigitEngine::load(std::string* error) {
  if (loaded_) return true;
  const char* folder = tessdata_.empty() ? nullptr : tessdata_.c_str();
  if (general_->Init(folder, languages_.c_str(), tesseract::OEM_LSTM_ONLY) != 0 ||
      digits_->Init(folder, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
    if (error) *error = "cannot load Tesseract languages '" + languages_ + "' and 'eng' for digits";
    return false;
  }
  for (auto* api : {general_.get(), digits_.get()}) {
    api->SetVariable("debug_file", "/dev/null");
    api->SetVariable("thresholding_method", "2");
    api->SetPageSegMode(tesseract::PSM_SINGLE_BLOCK);
  }
  digits_->SetVariable("tessedit_char_whitelist", kNumberCharacters);
  loaded_ = true;
  return true;
}

// Runs `api` on its image within what is left of the deadline.
bool DigitEngine::run(tesseract::TessBaseAPI& api, const OcrDeadline& deadline, std::chrono::steady_clock::time_point started,
                      OcrFailure* failure) {
  tesseract::ETEXT_DESC monitor;
  if (deadline.milliseconds > 0) {
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    monitor.set_deadline_msecs(std::max(1, deadline.milliseconds - static_cast<int>(spent.count())));
  }
  if (deadline.abandoned) {
    monitor.cancel = [](void* abandoned, int) { return (*static_cast<const std::function<bool()>*>(abandoned))(); };
    monitor.cancel_this = const_cast<std::function<bool()>*>(&deadline.abandoned);
  }
  if (api.Recognize(&monitor) == 0) return true;
  api.Clear();
  if (monitor.deadline_exceeded()) return fail(failure, "：识别超时"), false;
  return fail(failure, deadline.abandoned && deadline.abandoned() ? "：客户端已断开" : "：文字识别失败"), false;
}

std::optional<OcrResult> DigitEngine::recognize(BytesView picture, OcrMode, long long maxPixels, OcrFailure* failure,
                                                const OcrDeadline& deadline) {
  if (!load(nullptr)) return fail(failure, "：数字识别模型无法加载");
  PixPtr decoded = decodePicture(picture, maxPixels, failure);
  if (!decoded) return std::nullopt;
  PixPtr grey(pixConvertTo8(decoded.get(), 0));
  if (!grey) return fail(failure, "：图片无法解码");
  const int w = pixGetWidth(grey.get()), h = pixGetHeight(grey.get());
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const l_uint32* row = pixGetData(grey.get()) + static_cast<size_t>(y) * pixGetWpl(grey.get());
    for (int x = 0; x < w; ++x) bytes[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(GET_DATA_BYTE(row, x));
  }
  const std::vector<PageRegion> regions = pageRegions(bytes.data(), w, h, w);
  int scale = 1;
  if (std::max(w, h) <= kAccurateMaxSide) {
    if (PixPtr big(pixScaleGrayLI(grey.get(), 2.0f, 2.0f)); big) {
      grey = std::move(big);
      scale = 2;
    }
  }
  const auto started = std::chrono::steady_clock::now();
  OcrResult result;
  for (const PageRegion& region : regions) {
    const int x = region.left * scale, y = region.top * scale;
    Box* box = boxCreate(x, y, region.width * scale, region.height * scale);
    PixPtr part(pixClipRectangle(grey.get(), box, nullptr));
    boxDestroy(&box);
    if (!part) return fail(failure, "：文字识别失败");
    general_->SetImage(part.get());
    if (!run(*general_, deadline, started, failure)) return std::nullopt;
    paintOutNonNumbers(*general_, part.get());
    general_->Clear();
    digits_->SetImage(part.get());
    if (!run(*digits_, deadline, started, failure)) return std::nullopt;
    collectLines(*digits_, x, y, scale, &result);
  }
  digits_->Clear();
  return result;
}

}  // namespace molan::server

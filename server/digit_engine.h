#pragma once
// 数字识别: Tesseract restricted to digits and the characters that go with
// numbers (kNumberCharacters): the LSTM only ever chooses among them, so a
// glyph between a letter and a digit (O 0, l 1, S 5) is read as the digit.
// A restricted model also forces Chinese characters and words onto digits
// (元 read as 5), so a general pass (the server's languages) reads the
// picture first and what it reads as Chinese characters, full-width
// punctuation or letters that look like no digit is painted out before the
// restricted pass; the restricted pass leaves out symbols it is unsure of. Lines without a digit are not returned. One engine per
// worker, as for the text engines.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "server/recognition_engine.h"

namespace tesseract {
class TessBaseAPI;
}

namespace molan::server {

// UTF-8: 0-9 . , - + / : % ¥ ￥ and the blank.
inline constexpr const char* kNumberCharacters = "0123456789.,-+/:%\xC2\xA5\xEF\xBF\xA5 ";

class DigitEngine : public RecognitionEngine {
 public:
  DigitEngine();
  ~DigitEngine() override;
  DigitEngine(const DigitEngine&) = delete;
  DigitEngine& operator=(const DigitEngine&) = delete;

  // Where its models come from: `languages` for the general pass and
  // English (its digits are the best read) for the restricted one, from
  // `tessdata` (empty: the engine's default folder). They are loaded by the
  // first recognition (a server start does not pay for them, nor their
  // memory, before anybody asks for 数字识别), or by init.
  void configure(const std::string& tessdata, const std::string& languages);
  // configure, then load at once; false with a message when a model does not load.
  bool init(const std::string& tessdata, const std::string& languages, std::string* error);

  // Pictures whose longer side is at most kAccurateMaxSide are read at twice
  // their size, as the small digits of screenshots need; boxes are mapped back.
  std::optional<OcrResult> recognize(BytesView picture, OcrMode mode, long long maxPixels, OcrFailure* failure,
                                     const OcrDeadline& deadline = {}) override;

 private:
  bool run(tesseract::TessBaseAPI& api, const OcrDeadline& deadline, std::chrono::steady_clock::time_point started,
           OcrFailure* failure);

  bool load(std::string* error);

  std::string tessdata_, languages_ = "chi_sim+eng";
  bool loaded_ = false;
  std::unique_ptr<tesseract::TessBaseAPI> general_;
  std::unique_ptr<tesseract::TessBaseAPI> digits_;
};

}  // namespace molan::server

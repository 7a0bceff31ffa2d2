#include "server/paragraphs.h"

#include <algorithm>
#include <string>

namespace molan::server {
namespace {

constexpr double kRightSlack = 2.0;  // character heights short of the widest line that still count as full
constexpr double kIndentSlack = 1.0; // character heights of left-edge wobble that is not an indent
constexpr double kMaxGap = 0.8;      // line heights of blank between two lines of a paragraph
constexpr double kHeightRatio = 1.35;

// Removes the last code point of UTF-8 `text` when it is one of `set`
// (narrow literals are not UTF-8 in this build, so code points are compared).
bool dropLast(std::string_view* text, std::u32string_view set) {
  size_t start = text->size();
  while (start > 0 && (static_cast<unsigned char>((*text)[start - 1]) & 0xC0) == 0x80) --start;
  if (start == 0) return false;
  --start;
  const std::string_view last = text->substr(start);
  const auto b0 = static_cast<unsigned char>(last[0]);
  const size_t length = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (length != last.size()) return false;
  char32_t cp = length == 1 ? b0 : b0 & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(last[k]) & 0x3F);
  if (set.find(cp) == std::u32string_view::npos) return false;
  text->remove_suffix(length);
  return true;
}

void dropBlanks(std::string_view* text) {
  while (!text->empty() && text->back() == ' ') text->remove_suffix(1);
}

}  // namespace

bool endsSentence(std::string_view text) {
  // Closing quotes and brackets, half and full width.
  static constexpr std::u32string_view kClosers = U"\"')]}\u201D\u2019\uFF09\u3011\u300D\u300F\u300B\u3009\uFF3D\uFF02";
  // 。！？；：．… and their half-width forms.
  static constexpr std::u32string_view kFinals = U"\u3002\uFF01\uFF1F\uFF1B\uFF1A\uFF0E.!?;:\u2026\u203C\u2049";
  dropBlanks(&text);
  while (dropLast(&text, kClosers)) dropBlanks(&text);
  return dropLast(&text, kFinals);
}

std::vector<std::vector<int>> blockParagraphs(const std::vector<OcrLine>& lines, const std::vector<int>& block,
                                              const std::vector<int>& starts) {
  std::vector<std::vector<int>> paragraphs;
  if (block.empty()) return paragraphs;
  int blockLeft = lines[static_cast<size_t>(block[0])].left, blockRight = blockLeft;
  for (int i : block) {
    const OcrLine& l = lines[static_cast<size_t>(i)];
    blockLeft = std::min(blockLeft, l.left);
    blockRight = std::max(blockRight, l.left + l.width);
  }
  const OcrLine* previous = nullptr;
  for (int i : block) {
    const OcrLine& line = lines[static_cast<size_t>(i)];
    bool continues = previous != nullptr && std::find(starts.begin(), starts.end(), i) == starts.end();
    if (continues) {
      const double high = std::max(previous->height, line.height), low = std::min(previous->height, line.height);
      const int gap = line.top - (previous->top + previous->height);
      continues = low > 0 && high <= low * kHeightRatio &&
                  previous->left + previous->width >= blockRight - kRightSlack * previous->height &&
                  !endsSentence(previous->text) && line.left <= blockLeft + kIndentSlack * low &&
                  line.left <= previous->left + kIndentSlack * low && gap >= -low / 2 && gap < kMaxGap * high;
    }
    if (!continues) paragraphs.emplace_back();
    paragraphs.back().push_back(i);
    previous = &line;
  }
  return paragraphs;
}

}  // namespace molan::server

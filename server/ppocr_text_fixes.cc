#include "server/ppocr_text_fixes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

namespace molan::server {
namespace {

// Narrow literals are GBK in this build; the dictionary is UTF-8.
const char* u8s(const char8_t* text) { return reinterpret_cast<const char*>(text); }

const std::array<std::pair<const char*, const char*>, 7> kWidthPairs = {{{",", u8s(u8"，")},
                                                                          {";", u8s(u8"；")},
                                                                          {":", u8s(u8"：")},
                                                                          {"(", u8s(u8"（")},
                                                                          {")", u8s(u8"）")},
                                                                          {"!", u8s(u8"！")},
                                                                          {"?", u8s(u8"？")}}};

enum class Script { kOther, kLatin, kChinese };

// The first code point of a UTF-8 entry.
char32_t firstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  const auto b = static_cast<unsigned char>(s[0]);
  if (b < 0x80) return b;
  const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
  char32_t c = b & (0x3F >> extra);
  for (int i = 1; i <= extra && i < static_cast<int>(s.size()); ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  return c;
}

Script scriptOf(const std::string& entry) {
  const char32_t c = firstCodePoint(entry);
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return Script::kLatin;
  if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)) return Script::kChinese;
  return Script::kOther;
}

bool isLatinGlyph(const std::string& entry) {
  return entry.size() == 1 && entry[0] > ' ' && static_cast<unsigned char>(entry[0]) < 0x7F;
}

int fullWidthSide(const std::string& entry) {
  for (const auto& [half, full] : kWidthPairs) {
    if (entry == half) return 0;
    if (entry == full) return 1;
  }
  return -1;
}

// Ink of a line blob: whether each column (up to the padding) holds ink,
// and the height of the rows that do. Ink is a pixel well away from the
// line's background (its median), either way, so dark text on light and
// light on dark alike; a column needs two such pixels, so that the specks
// JPEG leaves around letters do not fill the gaps between words.
struct LineInk {
  std::vector<bool> columns;
  int height = 0;
};

LineInk inkOf(const cv::Mat& blob) {
  LineInk out;
  if (blob.dims != 4 || blob.size[1] != 3) return out;
  const int h = blob.size[2], w = blob.size[3];
  cv::Mat grey(h, w, CV_32F, cv::Scalar(0));
  for (int c = 0; c < 3; ++c) grey += cv::Mat(h, w, CV_32F, const_cast<float*>(blob.ptr<float>(0, c))) / 3.0;
  int used = w;
  while (used > 0 && cv::countNonZero(grey.col(used - 1)) == 0) --used;
  if (used == 0) return out;
  std::vector<float> values;
  values.reserve(static_cast<size_t>(h) * static_cast<size_t>(used));
  for (int y = 0; y < h; ++y) values.insert(values.end(), grey.ptr<float>(y), grey.ptr<float>(y) + used);
  auto quantile = [&values](size_t per100) {
    const auto at = values.begin() + static_cast<long>(values.size() * per100 / 100);
    std::nth_element(values.begin(), at, values.end());
    return *at;
  };
  const float background = quantile(50), high = quantile(98), low = quantile(2);
  const float contrast = std::max(high - background, background - low);
  if (contrast < 0.1f) return out;
  out.columns.assign(static_cast<size_t>(used), false);
  int top = h, bottom = -1;
  for (int x = 0; x < used; ++x) {
    int count = 0;
    for (int y = 0; y < h; ++y) {
      if (std::abs(grey.at<float>(y, x) - background) > 0.5f * contrast) {
        ++count;
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    out.columns[static_cast<size_t>(x)] = count >= 2;
  }
  out.height = bottom - top + 1;
  return out;
}

// The widest run of columns without ink in [from, to).
int widestGap(const std::vector<bool>& ink, int from, int to) {
  int best = 0, run = 0;
  for (int x = std::max(0, from); x < std::min(to, static_cast<int>(ink.size())); ++x) {
    run = ink[static_cast<size_t>(x)] ? 0 : run + 1;
    best = std::max(best, run);
  }
  return best;
}

// How much wider than a word gap the gap before glyph i must be for a blank:
// none inside a number (1.8, 10:30, 12,480); after a full stop inside a word
// or name (items.slice, config.yaml: a narrow mark's own side bearings look
// like a gap in wide fonts) half as much again; elsewhere 1.
double punctuationFactor(const std::vector<std::string>& entries, size_t i) {
  const std::string& mark = entries[i - 1];
  auto digit = [&](size_t k) { return std::isdigit(static_cast<unsigned char>(entries[k][0])) != 0; };
  // Never between digits, before a closing or ending mark, nor after an opening one.
  if (digit(i - 1) && digit(i)) return 1e9;
  if (std::string_view(".,:;!?)]").find(entries[i][0]) != std::string_view::npos) return 1e9;
  if (std::string_view("([").find(mark[0]) != std::string_view::npos) return 1e9;
  if ((mark == "." || mark == "," || mark == ":") && i >= 2 && digit(i - 2) && digit(i)) return 1e9;
  if (mark == "." && (digit(i) || std::islower(static_cast<unsigned char>(entries[i][0])))) return 1.5;
  return 1.0;
}

}  // namespace

int yenClass(const std::vector<std::string>& dictionary) {
  const auto at = std::find(dictionary.begin(), dictionary.end(), u8s(u8"￥"));
  return at == dictionary.end() ? -1 : static_cast<int>(at - dictionary.begin()) + 1;
}

std::vector<int> punctuationPartners(const std::vector<std::string>& dictionary) {
  std::vector<int> partners(dictionary.size() + 1, -1);
  auto classOf = [&](const char* entry) {
    const auto at = std::find(dictionary.begin(), dictionary.end(), entry);
    return at == dictionary.end() ? -1 : static_cast<int>(at - dictionary.begin()) + 1;
  };
  for (const auto& [half, full] : kWidthPairs) {
    const int a = classOf(half), b = classOf(full);
    if (a > 0 && b > 0) {
      partners[static_cast<size_t>(a)] = b;
      partners[static_cast<size_t>(b)] = a;
    }
  }
  return partners;
}

std::string fixedLineText(const CtcText& decoded, const std::vector<std::string>& dictionary, const cv::Mat& blob,
                          int steps, const TextFixes& fixes) {
  const std::vector<CtcGlyph>& glyphs = decoded.glyphs;
  std::vector<std::string> entries;
  for (const CtcGlyph& g : glyphs) entries.push_back(dictionary[static_cast<size_t>(g.cls - 1)]);
  // The script on each side of glyph i: the nearest letter, digit or Chinese character.
  auto sideScript = [&](size_t i, int direction) {
    for (long j = static_cast<long>(i) + direction; j >= 0 && j < static_cast<long>(entries.size()); j += direction) {
      if (const Script s = scriptOf(entries[static_cast<size_t>(j)]); s != Script::kOther) return s;
    }
    return Script::kOther;
  };
  std::vector<std::string> fixed = entries;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Script before = sideScript(i, -1), after = sideScript(i, 1);
    const bool chinese = before == Script::kChinese || after == Script::kChinese;
    const bool latin = !chinese && (before == Script::kLatin || after == Script::kLatin);
    if (entries[i] == u8s(u8"丶") && chinese) fixed[i] = u8s(u8"、");
    // An amount's ￥ read as a character, when the recogniser found ￥ nearly as likely.
    if (glyphs[i].yenRatio >= fixes.partnerRatio && after == Script::kLatin && i + 1 < entries.size() &&
        std::isdigit(static_cast<unsigned char>(entries[i + 1][0]))) {
      fixed[i] = u8s(u8"￥");
    }
    const int side = fullWidthSide(entries[i]);
    if (side < 0 || glyphs[i].partnerRatio < fixes.partnerRatio) continue;
    const int want = chinese ? 1 : latin ? 0 : side;
    if (want != side) {
      for (const auto& [half, full] : kWidthPairs) {
        if (entries[i] == (side ? full : half)) fixed[i] = want ? full : half;
      }
    }
  }
  // Word gaps between Latin glyphs read without a blank between them.
  std::vector<bool> blankBefore(entries.size(), false);
  size_t latinPairs = 0;
  for (size_t i = 1; i < entries.size(); ++i) latinPairs += isLatinGlyph(entries[i - 1]) && isLatinGlyph(entries[i]);
  // A line without two Latin glyphs in a row (most Chinese lines) needs no look at its ink.
  const LineInk ink = latinPairs >= 2 ? inkOf(blob) : LineInk{};
  if (!ink.columns.empty() && steps > 0 && blob.dims == 4) {
    const double perStep = static_cast<double>(blob.size[3]) / steps;
    auto centre = [&](const CtcGlyph& g) { return static_cast<int>((g.first + g.last + 1) * perStep / 2); };
    std::vector<std::pair<size_t, int>> gaps;  // glyph index, widest blank run before it
    for (size_t i = 1; i < entries.size(); ++i) {
      if (isLatinGlyph(entries[i - 1]) && isLatinGlyph(entries[i])) {
        gaps.emplace_back(i, widestGap(ink.columns, centre(glyphs[i - 1]), centre(glyphs[i])));
      }
    }
    if (gaps.size() >= 2) {
      std::vector<int> widths;
      for (const auto& [i, w] : gaps) widths.push_back(w);
      std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
      const double letters = std::max(1, widths[widths.size() / 2]);
      const double word = std::max(static_cast<double>(fixes.wordGap) * ink.height, fixes.letterGaps * letters);
      for (const auto& [i, w] : gaps) blankBefore[i] = w >= word * punctuationFactor(entries, i);
    }
  }
  std::string text;
  for (size_t i = 0; i < fixed.size(); ++i) {
    if (blankBefore[i] && !text.empty() && text.back() != ' ' && fixed[i] != " ") text += ' ';
    text += fixed[i];
  }
  return text;
}

}  // namespace molan::server

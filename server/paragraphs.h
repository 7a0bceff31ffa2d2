#pragma once
// Which recognised lines form one paragraph, from their boxes and texts; the
// one rule both engines use. A screenshot's separate lines (list items,
// titles, code, sentences that each end their line, short lines) stay
// separate paragraphs; only a paragraph that really wraps is joined.
#include <string_view>
#include <vector>

#include "server/ocr_result.h"

namespace molan::server {

// True when `text` ends a sentence or a clause meant to end a line:
// 。！？；：.!?;:… (full or half width), possibly followed by closing quotes
// or brackets.
bool endsSentence(std::string_view text);

// The paragraphs of one block of lines (one column or one region of the
// page): `block` holds indexes into `lines` in reading order. A line
// continues the paragraph of the line before it only when that line reaches
// within two character heights of the block's widest line, does not end a
// sentence, the new line starts at the block's left edge and is not indented
// past the line before it (one character height of slack), the gap between
// them is under 0.8 of a line's height and their heights are alike.
// `starts` lists lines that start a paragraph whatever the rule says (an
// engine's own finer split); it can split further, never join.
std::vector<std::vector<int>> blockParagraphs(const std::vector<OcrLine>& lines, const std::vector<int>& block,
                                              const std::vector<int>& starts = {});

}  // namespace molan::server

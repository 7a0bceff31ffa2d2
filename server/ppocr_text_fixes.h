#pragma once
// What the recogniser's greedy reading gets wrong on screenshots and the
// picture or the recogniser's own scores can put right:
//  * blanks between Latin words: the Chinese model often runs words together
//    ("npm install" → "npminstall"); where two Latin characters read one
//    after the other are separated in the line's picture by a gap of a
//    word's width, a blank is put back;
//  * the width of punctuation: the full-width and half-width forms of a
//    mark (，and , ；and ; ...) look alike at small sizes; when the
//    recogniser found the other form nearly as likely, the form the text
//    around it calls for is taken: full-width next to a Chinese character,
//    half-width between Latin ones (a mark it was sure of stays as read);
//  * 丶 (a rare radical) next to Chinese text is the list comma 、;
//  * a character read right before an amount's digits where the recogniser
//    found ￥ nearly as likely is ￥ (Kai's ￥ reads as 辛).
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "server/ppocr_postprocess.h"

namespace molan::server {

// Class → the class of its width partner, or -1 (classes as the decoder
// numbers them: dictionary entry k is class k + 1).
std::vector<int> punctuationPartners(const std::vector<std::string>& dictionary);
// The class of ￥, or -1.
int yenClass(const std::vector<std::string>& dictionary);

struct TextFixes {
  float partnerRatio = 0.1f;  // the other form (or ￥) at least this likely, relative to the read one, is weighed
  float wordGap = 0.22f;      // a blank gap of at least this many heights of the line's ink...
  float letterGaps = 2.5f;    // ...and this many times the line's median gap between letters is a word gap
};

// The line's text from its decoded glyphs, with the fixes above; `blob` is
// the recogniser's input (1×3×H×W, the line scaled to [-1, 1], zeros as
// padding on the right) and `steps` the number of its output steps.
std::string fixedLineText(const CtcText& decoded, const std::vector<std::string>& dictionary,
                          const cv::Mat& blob, int steps, const TextFixes& fixes = {});

}  // namespace molan::server

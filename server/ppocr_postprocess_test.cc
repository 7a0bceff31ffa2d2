#include "server/ppocr_postprocess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "server/testing/server_process.h"

namespace molan::server {
namespace {

TEST(DbBoxes, GrowsTextKernelsBackAndDropsNoise) {
  cv::Mat map = cv::Mat::zeros(100, 200, CV_32F);
  map(cv::Rect(20, 30, 100, 10)).setTo(0.9f);   // a text kernel: 100 × 10
  map(cv::Rect(150, 80, 2, 2)).setTo(0.9f);     // a speck below the minimum size
  map(cv::Rect(150, 10, 30, 10)).setTo(0.45f);  // above the binary threshold, below the box score
  const auto boxes = dbBoxes(map, DbParams{});
  ASSERT_EQ(boxes.size(), 1u);
  const cv::Rect r = boxes[0].boundingRect();
  // Unclip: 100·10·2.0 / (2·110) ≈ 9.1 px on every side.
  EXPECT_NEAR(r.x, 20 - 9, 2);
  EXPECT_NEAR(r.y, 30 - 9, 2);
  EXPECT_NEAR(r.width, 100 + 18, 3);
  EXPECT_NEAR(r.height, 10 + 18, 3);
  EXPECT_TRUE(dbBoxes(cv::Mat(), DbParams{}).empty());
}

TEST(CtcGreedyDecode, MergesRepeatsDropsBlanksAndMapsClasses) {
  const std::vector<std::string> dictionary = {"a", "b", " "};
  // Best classes per step: a a _ a b _ _ (space) b  → "aab b"
  const int best[] = {1, 1, 0, 1, 2, 0, 0, 3, 2};
  std::vector<float> scores(std::size(best) * 4, 0.0f);
  for (size_t t = 0; t < std::size(best); ++t) scores[t * 4 + best[t]] = 0.8f;
  const CtcText text = ctcGreedyDecode(scores.data(), static_cast<int>(std::size(best)), 4, dictionary);
  EXPECT_EQ(text.text, "aab b");
  EXPECT_FLOAT_EQ(text.confidence, 0.8f);
  EXPECT_EQ(ctcGreedyDecode(scores.data(), 0, 4, dictionary).text, "");
}

TEST(CtcGreedyDecode, ReadsLogitsAsTheirSoftmax) {
  const std::vector<std::string> dictionary = {"a", "b", " "};
  const float logits[][4] = {{0.1f, 2.0f, -1.0f, 0.5f}, {3.0f, 0.0f, 1.0f, 0.2f}, {-0.5f, 0.3f, 1.7f, 1.6f},
                             {0.0f, 0.0f, 0.1f, 4.0f}, {2.5f, 2.4f, 0.0f, 0.0f}};
  std::vector<float> probabilities;
  for (const auto& row : logits) {
    double total = 0;
    for (float v : row) total += std::exp(v);
    for (float v : row) probabilities.push_back(static_cast<float>(std::exp(v) / total));
  }
  const CtcText fromLogits = ctcGreedyDecode(&logits[0][0], 5, 4, dictionary, CtcScores::kLogits);
  const CtcText fromProbabilities = ctcGreedyDecode(probabilities.data(), 5, 4, dictionary);
  EXPECT_EQ(fromLogits.text, "ab ");
  EXPECT_EQ(fromLogits.text, fromProbabilities.text);
  EXPECT_NEAR(fromLogits.confidence, fromProbabilities.confidence, 1e-6);
  EXPECT_LT(fromLogits.confidence, 0.9f);
}

TEST(LoadDictionary, AddsTheBlankClassAndStripsLineEnds) {
  const std::string dir = testing::makeTempDir();
  std::ofstream(dir + "/keys.txt") << "x\r\ny\n";
  EXPECT_EQ(loadDictionary(dir + "/keys.txt"), (std::vector<std::string>{"x", "y", " "}));
  EXPECT_TRUE(loadDictionary(dir + "/none.txt").empty());
}

TEST(ArrangeLines, ReadsRowsLeftToRightAndKeepsColumnsApart) {
  // Two columns of two lines each, given out of order, then a line across
  // the page further down.
  std::vector<OcrLine> lines = {
      {"R2", 130, 400, 300, 20}, {"L1", 100, 20, 300, 20}, {"R1", 101, 400, 300, 20},
      {"L2", 128, 20, 280, 20},  {"foot", 300, 20, 700, 20},
  };
  const OcrResult result = arrangeLines(lines);
  std::vector<std::string> order;
  for (const auto& l : result.lines) order.push_back(l.text);
  EXPECT_EQ(order, (std::vector<std::string>{"L1", "L2", "R1", "R2", "foot"}));
  EXPECT_EQ(result.paragraphs, (std::vector<std::vector<int>>{{0, 1}, {2, 3}, {4}}));
  EXPECT_TRUE(arrangeLines({}).lines.empty());
}

}  // namespace
}  // namespace molan::server

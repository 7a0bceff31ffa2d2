#include "info/agreement_text.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <vector>

namespace molan {
namespace {

std::vector<Bytes> linesOf(BytesView text) {
  std::vector<Bytes> lines;
  size_t from = 0;
  for (size_t at = text.find("\r\n"); at != BytesView::npos; at = text.find("\r\n", from)) {
    lines.emplace_back(text.substr(from, at - from));
    from = at + 2;
  }
  lines.emplace_back(text.substr(from));
  return lines;
}

bool startsWith(BytesView text, BytesView prefix) { return text.substr(0, prefix.size()) == prefix; }

// Strict GBK: every byte sequence converts (no GB18030 four-byte forms).
bool isGbk(const Bytes& text) {
  const iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  Bytes in = text;
  Bytes out(text.size() * 2, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t inLeft = in.size();
  size_t outLeft = out.size();
  const bool ok = iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  return ok;
}

TEST(AgreementText, AboutFiveAndAHalfKilobytesOfGbkWithCrLf) {
  const Bytes text = agreementText();
  EXPECT_GE(text.size(), 5200u);
  EXPECT_LE(text.size(), 5800u);
  EXPECT_TRUE(isGbk(text));
  EXPECT_EQ(text.find('\0'), Bytes::npos);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
    }
    if (text[i] == '\r') {
      EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare CR at " << i;
    }
  }
}

TEST(AgreementText, TitleGreetingIntroductionEightSectionsAndDate) {
  const std::vector<Bytes> lines = linesOf(agreementText());
  ASSERT_GT(lines.size(), 20u);
  EXPECT_EQ(lines[0], "墨澜服务协议");
  EXPECT_EQ(lines[1], "欢迎您使用墨澜文字识别软件及服务！");
  EXPECT_NE(lines[2].find("阅读"), Bytes::npos);
  EXPECT_EQ(lines.back(), "更新日期：2020年12月22日");
  for (const Bytes& line : lines) EXPECT_FALSE(line.empty());

  const BytesView numerals[] = {"一、", "二、", "三、", "四、", "五、", "六、", "七、", "八、"};
  std::vector<size_t> headings;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const BytesView n : numerals) {
      if (startsWith(lines[i], n)) headings.push_back(i);
    }
  }
  ASSERT_EQ(headings.size(), 8u);
  for (size_t k = 0; k < 8; ++k) {
    EXPECT_TRUE(startsWith(lines[headings[k]], numerals[k])) << lines[headings[k]];
    if (k > 0) {
      EXPECT_GT(headings[k], headings[k - 1] + 1);  // every section has a body
    }
  }
  EXPECT_EQ(headings[0], 3u);  // the sections follow the introduction

  // Section 四 lists nine kinds of forbidden content, numbered 1 to 9.
  int listed = 0;
  for (size_t i = headings[3] + 1; i < headings[4]; ++i) {
    const Bytes number = std::to_string(listed + 1) + ". ";
    if (startsWith(lines[i], number)) ++listed;
  }
  EXPECT_EQ(listed, 9);
}

}  // namespace
}  // namespace molan

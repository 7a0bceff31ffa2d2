#include "info/feedback_request.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

const Bytes kPrefix = "青柯<||||>墨澜<||||>反馈留言返回<||||>";

TEST(FeedbackCheck, LoginFirstThenLength) {
  const struct {
    BytesView account;
    Bytes message;
    FeedbackCheck check;
  } cases[] = {
      {"", "", FeedbackCheck::LoggedOut},
      {"", "a long enough message", FeedbackCheck::LoggedOut},
      {"abc12345", "", FeedbackCheck::TooShort},
      {"abc12345", "123456789", FeedbackCheck::TooShort},   // 9 ASCII bytes
      {"abc12345", "1234567890", FeedbackCheck::Send},      // 10 ASCII bytes
      {"abc12345", "希望更快些", FeedbackCheck::Send},      // 5 Chinese characters, 10 bytes
      {"abc12345", "识别不准", FeedbackCheck::TooShort},    // 8 bytes
      {"abc12345", "很好\r\n很好\r\n", FeedbackCheck::Send},  // line breaks count
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(checkFeedback(c.account, c.message), c.check);
  }
}

TEST(FeedbackRequest, MessageAsTypedFollowedByTheSeparator) {
  EXPECT_EQ(buildFeedbackRequest("识别很准确\r\n谢谢"), "青柯<||||>墨澜<||||>反馈留言<||||>识别很准确\r\n谢谢<||||>");
  EXPECT_EQ(buildFeedbackRequest(""), "青柯<||||>墨澜<||||>反馈留言<||||><||||>");
}

TEST(FeedbackReply, StatusTable) {
  const struct {
    Bytes reply;
    FeedbackStatus status;
  } cases[] = {
      {kPrefix + "服务器网络繁忙<||||>", FeedbackStatus::Busy},
      {kPrefix + "反馈留言已成功提交<||||>", FeedbackStatus::Accepted},
      {kPrefix + "反馈留言已成功提交", FeedbackStatus::Other},
      {kPrefix + "请先登录<||||>", FeedbackStatus::Other},
      {"青柯<||||>墨澜<||||>取公告返回<||||>反馈留言已成功提交<||||>", FeedbackStatus::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(feedbackStatusOf(c.reply), c.status);
  }
}

TEST(FeedbackLimit, WholeCharactersThatFit) {
  const struct {
    Bytes insertion;
    size_t held, replaced, limit, fits;
  } cases[] = {
      {"abc", 0, 0, 200, 3},
      {"abc", 198, 0, 200, 2},
      {"abc", 200, 0, 200, 0},
      {"abc", 200, 1, 200, 1},     // typing over a selected character
      {"中文", 197, 0, 200, 2},    // the second character would end at 201
      {"中文", 196, 0, 200, 4},
      {"中", 199, 0, 200, 0},      // never half a character
      {"a中b", 196, 0, 200, 4},
      {"\r\n", 199, 0, 200, 0},  // a line break is not split either
      {"\r\n", 198, 0, 200, 2},
      {"x", 250, 0, 200, 0},       // an over-full box takes nothing
      {"\x81", 0, 0, 200, 1},      // a lone lead byte at the end counts as one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.insertion + " held " + std::to_string(c.held));
    EXPECT_EQ(fittingPrefix(c.insertion, c.held, c.replaced, c.limit), c.fits);
  }
}

}  // namespace
}  // namespace molan

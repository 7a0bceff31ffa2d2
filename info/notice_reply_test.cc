#include "info/notice_reply.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

const Bytes kPrefix = "青柯<||||>墨澜<||||>取公告返回<||||>";

TEST(NoticeRequest, CommandAndNoField) {
  EXPECT_EQ(buildNoticeRequest(), "青柯<||||>墨澜<||||>取公告<||||>");
}

TEST(NoticeReply, StatusTable) {
  const struct {
    Bytes reply;
    NoticeStatus status;
  } cases[] = {
      {kPrefix + "服务器网络繁忙<||||>", NoticeStatus::Busy},
      {kPrefix + "开始发送公告文件<||||>今日维护", NoticeStatus::Announcement},
      {kPrefix + "开始发送公告文件<||||>", NoticeStatus::Announcement},
      {kPrefix + "开始发送公告文件", NoticeStatus::Other},  // the status must be a whole field
      {kPrefix + "公告已下线<||||>", NoticeStatus::Other},
      {"青柯<||||>墨澜<||||>反馈留言返回<||||>开始发送公告文件<||||>x", NoticeStatus::Other},
      {"", NoticeStatus::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(noticeStatusOf(c.reply), c.status);
  }
}

TEST(NoticeReply, AnnouncementIsWhatFollowsTheLastSeparator) {
  const struct {
    Bytes reply;
    Bytes announcement;
  } cases[] = {
      {kPrefix + "开始发送公告文件<||||>今晚22点维护\r\n请提前保存", "今晚22点维护\r\n请提前保存"},
      {kPrefix + "开始发送公告文件<||||>", ""},
      {kPrefix + "开始发送公告文件<||||>第一段<||||>第二段", "第二段"},
      {kPrefix + "开始发送公告文件<||||>旧<||||>新<||||>", ""},
      // Text ends at its first zero byte.
      {kPrefix + "开始发送公告文件<||||>" + Bytes("可见\0不可见", 11), "可见"},
      // GBK characters whose trail byte is '|' (0x7C) do not form separators.
      {kPrefix + "开始发送公告文件<||||>\x81|\x81|", "\x81|\x81|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(announcementOf(c.reply), c.announcement);
  }
}

TEST(NoticeReply, BareLineFeedsGetACarriageReturn) {
  EXPECT_EQ(withCrLfLineBreaks("一\n二\r\n三\n\n"), "一\r\n二\r\n三\r\n\r\n");
  EXPECT_EQ(withCrLfLineBreaks("\n"), "\r\n");
  EXPECT_EQ(withCrLfLineBreaks("a\rb"), "a\rb");
  EXPECT_EQ(withCrLfLineBreaks(""), "");
}

}  // namespace
}  // namespace molan

#include "update/update_reply.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

const Bytes kVersionPrefix = "青柯<||||>墨澜<||||>取推送版本号返回<||||>";
const Bytes kDownloadPrefix = "青柯<||||>墨澜<||||>取新版本客户端返回<||||>";

Bytes le32(uint32_t v) {
  return Bytes{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF), static_cast<char>((v >> 16) & 0xFF),
               static_cast<char>(v >> 24)};
}

TEST(UpdateRequests, CommandOnly) {
  EXPECT_EQ(buildVersionRequest(), "青柯<||||>墨澜<||||>取推送版本号<||||>");
  EXPECT_EQ(buildDownloadRequest(), "青柯<||||>墨澜<||||>取新版本客户端<||||>");
}

TEST(VersionReply, Kinds) {
  struct Case {
    Bytes reply;
    bool busy;
    Bytes latest;
    bool forced;
  };
  const Case cases[] = {
      {kVersionPrefix + "服务器网络繁忙<||||>", true, "", false},
      {kVersionPrefix + "<||||>客户端最新版本：1.1<||||>是否强制更新：否<||||>", false, "1.1", false},
      {kVersionPrefix + "成功<||||>客户端最新版本：2.0.5<||||>是否强制更新：是<||||>", false, "2.0.5", true},
      // The reply prefix's own separator stands before the version marker.
      {kVersionPrefix + "客户端最新版本：1.1<||||>是否强制更新：是<||||>", false, "1.1", true},
      {kVersionPrefix + "成功<||||>最新版本：1.1<||||>是否强制更新：是<||||>", false, "", true},
      {kVersionPrefix + "<||||>客户端最新版本：1.1<||||>", false, "", false},  // no forced marker
      {kVersionPrefix + "<||||>客户端最新版本：1.1<||||>是否强制更新：<||||>", false, "1.1", false},
      {kVersionPrefix + "<||||>客户端最新版本：1.1<||||>是否强制更新：是的<||||>", false, "1.1", false},
      {kVersionPrefix + "<||||>客户端最新版本：1.1<||||>是否强制更新：是", false, "1.1", false},
      {kVersionPrefix + "<||||>客户端最新版本：1.1" + Bytes(1, '\0') + "<||||>是否强制更新：是<||||>", false, "", false},
      {kVersionPrefix + "服务器网络繁忙", false, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    const PushedVersion v = readVersionReply(c.reply);
    EXPECT_EQ(v.busy, c.busy);
    EXPECT_EQ(v.latest, c.latest);
    EXPECT_EQ(v.forced, c.forced);
  }
}

TEST(VersionReply, UpdateAvailable) {
  EXPECT_TRUE(updateAvailable("2.0", "1.9"));
  EXPECT_FALSE(updateAvailable("1.10", "2.0"));
  EXPECT_TRUE(updateAvailable("1.10", "1.2"));
  EXPECT_TRUE(updateAvailable("2.0.5", "2.4"));
  EXPECT_FALSE(updateAvailable("1.0", "1.0"));
  // A pushed four-part version is compared in the short form, as the own one is.
  EXPECT_TRUE(updateAvailable("1.1.0.0", "1.0"));
  EXPECT_FALSE(updateAvailable("1.0.0.2", "1.0"));
  EXPECT_TRUE(updateAvailable("2.0.0.0", "1.10"));
  EXPECT_FALSE(updateAvailable("", "0.1"));
  EXPECT_FALSE(updateAvailable("9.9", ""));
  EXPECT_FALSE(updateAvailable("9.9", "取文件名出错"));
}

TEST(VersionReply, Questions) {
  EXPECT_EQ(forcedUpdateQuestion("1.0", "1.1"),
            "当前版本：1.0，最新必须更新版本：1.1，请点击“确认”完成更新，点击“取消”放弃更新并退出程序");
  EXPECT_EQ(optionalUpdateQuestion("1.0", "1.1"),
            "当前版本：1.0，最新可供更新版本：1.1，确定更新请点击“确认”，不更新点击“取消”");
}

TEST(DownloadReply, KindsInOrder) {
  struct Case {
    Bytes reply;
    DownloadReplyKind kind;
  };
  const Case cases[] = {
      {kDownloadPrefix + "服务器网络繁忙<||||>", DownloadReplyKind::Busy},
      {kDownloadPrefix + "传文件准备<||||>文件名：a.exe<||||>", DownloadReplyKind::Preparation},
      {kDownloadPrefix + "正在传文件<||||>文件名：a.exe<||||>x", DownloadReplyKind::Chunk},
      {kDownloadPrefix + "正在传文件中", DownloadReplyKind::Chunk},
      {kDownloadPrefix + "传文件结束<||||>", DownloadReplyKind::End},
      {kDownloadPrefix + "传文件结束", DownloadReplyKind::Other},
      {kDownloadPrefix + "别的<||||>", DownloadReplyKind::Other},
      {kVersionPrefix + "传文件准备<||||>", DownloadReplyKind::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(downloadReplyKind(c.reply), c.kind) << c.reply;
}

TEST(DownloadReply, Fields) {
  const Bytes data = Bytes("MZ\0\x01<||||>文件名：新.exe<||||>tail", 30);
  const Bytes chunk = kDownloadPrefix + "正在传文件<||||>文件大小：" + le32(4096) + "<||||>文件名：新.exe<||||>" + data;
  EXPECT_EQ(downloadFileName(chunk), "新.exe");
  EXPECT_EQ(downloadFileSize(chunk), 4096);
  EXPECT_EQ(chunkBytes(chunk, "新.exe"), data);  // only the first name + separator is looked for
  EXPECT_EQ(downloadFileSize(kDownloadPrefix + "传文件准备<||||>文件大小：" + Bytes("\x00\x10\x00\x00", 4) + "<||||>"), 4096);
  EXPECT_EQ(downloadFileSize(kDownloadPrefix + "传文件准备<||||>文件大小：\x05<||||>"), 5);  // short: zero-extended
  EXPECT_EQ(downloadFileSize(kDownloadPrefix + "传文件准备<||||>文件大小：<||||>"), 0);
  EXPECT_EQ(downloadFileSize(kDownloadPrefix + "传文件准备<||||>"), 0);
  EXPECT_EQ(downloadFileName(kDownloadPrefix + "传文件准备<||||>文件名：" + Bytes("a.exe\0b", 7) + "<||||>"), "a.exe");
  EXPECT_EQ(downloadFileName(kDownloadPrefix + "传文件准备<||||>文件名：a.exe"), "");
  EXPECT_EQ(chunkBytes(chunk, "其他.exe"), "");
}

TEST(ClientName, AcceptedAndRefused) {
  const Bytes own = "MoLan.exe";
  for (const Bytes name : {"MoLan_1.1.exe", "墨澜1.1.EXE", "a.Exe", "CONSOLE.exe", "COM0.exe", "COM10.exe",
                           "LPT.exe", "a b.exe", "..exe", "x.y.exe"}) {
    EXPECT_TRUE(isAcceptableClientName(name, own)) << name;
  }
  const Bytes refused[] = {
      "", ".", "..", ".exe", "a.txt", "a.exe.txt", "a.exe ", "a.exe.", "..\\a.exe", "a\\b.exe", "../a.exe",
      "a/b.exe", "C:a.exe", "C:\\a.exe", "a:b.exe", "\\\\host\\a.exe", Bytes("a\x01.exe"), Bytes("a\x7f.exe"),
      Bytes("a\0b.exe", 7), Bytes("\t.exe"), "a*.exe", "a?.exe", "a\".exe", "a<.exe", "a>.exe", "a|.exe",
      "CON.exe", "con.exe", "PRN.exe", "AUX.exe", "NUL.exe", "nul.tar.exe", "COM1.exe", "com9.exe",
      "LPT1.exe", "lpt9.EXE", "CON .exe", "MoLan.exe", "molan.EXE", Bytes(197, 'a') + ".exe",
      Bytes("a\x81.exe"),  // a GBK lead byte followed by "."
      Bytes("a\x81"),      // ends inside a character
      Bytes("\xff\x40.exe"),
  };
  for (const Bytes& name : refused) EXPECT_FALSE(isAcceptableClientName(name, own)) << name;
  EXPECT_TRUE(isAcceptableClientName(Bytes(196, 'a') + ".exe", own));
}

TEST(Progress, TextAndWidth) {
  struct Case {
    float fraction;
    const char* text;
    int width;
  };
  const Case cases[] = {
      {0.0f, "0.00%", 0},         {1.0f / 3.0f, "33.33%", 168}, {0.375f, "37.50%", 189},
      {2.0f / 3.0f, "66.67%", 336}, {1.0f, "100.00%", 504},      {0.99999f, "100.00%", 503},
      {1.5f, "100.00%", 504},     {-0.5f, "0.00%", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressText(c.fraction), c.text) << c.fraction;
    EXPECT_EQ(progressWidth(504, c.fraction), c.width) << c.fraction;
  }
  EXPECT_EQ(progressText(0.0f / 0.0f), "0.00%");
}

}  // namespace
}  // namespace molan

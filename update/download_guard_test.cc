#include "update/download_guard.h"

#include <gtest/gtest.h>

namespace molan {
namespace {

TEST(DownloadGuard, AcceptsOneAnnouncedTransfer) {
  DownloadGuard guard;
  EXPECT_FALSE(guard.acceptChunk("新.exe", 9, 0, 3));  // no preparation yet
  EXPECT_FALSE(guard.acceptEnd("新.exe"));
  ASSERT_TRUE(guard.begin("新.exe", 9, "MoLan.exe"));
  EXPECT_EQ(guard.fileName(), "新.exe");
  EXPECT_EQ(guard.fileSize(), 9);
  EXPECT_TRUE(guard.acceptChunk("新.exe", 9, 0, 3));
  EXPECT_TRUE(guard.acceptChunk("新.exe", 9, 6, 3));   // exactly to the announced size
  EXPECT_FALSE(guard.acceptChunk("新.exe", 9, 7, 3));  // one byte too long
  EXPECT_FALSE(guard.acceptChunk("新.exe", 9, 10, 0));
  EXPECT_FALSE(guard.acceptChunk("旧.exe", 9, 0, 3));  // another file
  EXPECT_FALSE(guard.acceptChunk("新.exe", 10, 0, 3)); // another size
  EXPECT_TRUE(guard.acceptEnd("新.exe"));
  EXPECT_FALSE(guard.acceptEnd("新.EXE"));
}

TEST(DownloadGuard, RefusedPreparationEndsTheTransfer) {
  DownloadGuard guard;
  ASSERT_TRUE(guard.begin("a.exe", 4, "MoLan.exe"));
  EXPECT_FALSE(guard.begin("..\\a.exe", 4, "MoLan.exe"));
  EXPECT_FALSE(guard.active());
  EXPECT_FALSE(guard.acceptChunk("a.exe", 4, 0, 1));
  EXPECT_FALSE(guard.begin("b.exe", -1, "MoLan.exe"));
  EXPECT_FALSE(guard.begin("MoLan.exe", 4, "MoLan.exe"));
  ASSERT_TRUE(guard.begin("b.exe", 0, "MoLan.exe"));
  EXPECT_FALSE(guard.acceptChunk("b.exe", 0, 0, 1));
  EXPECT_TRUE(guard.acceptEnd("b.exe"));
  guard.reset();
  EXPECT_FALSE(guard.acceptEnd("b.exe"));
}

}  // namespace
}  // namespace molan

// Pictures that can never be sent, files that cannot be read, and failures
// inside an action: the page is left without a picture, the user is told why,
// and nothing is thrown out of the action.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "base/gbk_win.h"
#include "base/win_handles.h"
#include "base/window_guard_win.h"
#include "recognition/files_win.h"
#include "recognition/page_controls_win.h"
#include "recognition/recognition_win.h"
#include "recognition/recognition_wintest_support.h"
#include "shell/canvas_win.h"

namespace molan::recognition {
namespace {

using testing::MessageBoxCatcher;
using testing::tempPath;

// A file of `size` bytes made by moving its end, without writing them (sparse
// where the file system allows it).
bool makeFileOfSize(const std::wstring& path, long long size) {
  win::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                   nullptr));
  LARGE_INTEGER end{};
  end.QuadPart = size;
  return file && SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

class PictureLimitsTest : public ::testing::Test {
 protected:
  testing::PagesWindow pages;
  const RecognitionKind kind = RecognitionKind::AccurateWithPositions;
  HWND canvas() const { return pageCanvas(kind); }

  // Imports `path` over an earlier picture; the warnings it showed.
  std::vector<std::wstring> importOverAPicture(const std::wstring& path) {
    win::canvasSetPicture(canvas(), "previous picture");
    MessageBoxCatcher catcher;
    importPictureFile(kind, path);
    std::vector<std::wstring> texts;
    for (const auto& box : catcher.boxes()) texts.push_back(box.text);
    return texts;
  }
};

TEST_F(PictureLimitsTest, AFileUpToTheLargestSendableSizeIsTakenAndOneByteMoreIsNotRead) {
  const size_t largest = largestSendablePicture(kind);
  const std::wstring path = tempPath(L"molan_limit_test.bmp");
  ASSERT_TRUE(writeWholeFile(path, Bytes(largest, 'p')));
  EXPECT_TRUE(importOverAPicture(path).empty());
  EXPECT_EQ(win::canvasPicture(canvas()).size(), largest);

  ASSERT_TRUE(writeWholeFile(path, Bytes(largest + 1, 'p')));
  EXPECT_EQ(importOverAPicture(path), std::vector<std::wstring>{win::toWide(pictureTooLargeMessage(kind))});
  EXPECT_TRUE(win::canvasPicture(canvas()).empty());
  DeleteFileW(path.c_str());
}

TEST_F(PictureLimitsTest, AFileOfGigabytesIsRefusedWithoutBeingRead) {
  // Read whole, 1.9 GB would not fit the 32-bit address space beside the program.
  const std::wstring path = tempPath(L"molan_huge_test.png");
  ASSERT_TRUE(makeFileOfSize(path, 1900LL * 1024 * 1024));
  EXPECT_EQ(importOverAPicture(path), std::vector<std::wstring>{L"图片过大，无法识别（不能超过3071KB）"});
  EXPECT_TRUE(win::canvasPicture(canvas()).empty());
  DeleteFileW(path.c_str());
}

TEST_F(PictureLimitsTest, AFileThatCannotBeReadLeavesNoPictureAndSaysSo) {
  const std::wstring path = tempPath(L"molan_locked_test.png");
  ASSERT_TRUE(writeWholeFile(path, "\x89PNG\r\n\x1a\n locked"));
  {
    // Another program holds the file without sharing it.
    win::UniqueFile held(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    EXPECT_EQ(importOverAPicture(path), std::vector<std::wstring>{L"无法读取图片文件"});
    EXPECT_TRUE(win::canvasPicture(canvas()).empty());
  }
  EXPECT_EQ(importOverAPicture(tempPath(L"molan_no_such_file.png")), std::vector<std::wstring>{L"无法读取图片文件"});
  DeleteFileW(path.c_str());
}

TEST_F(PictureLimitsTest, APastedBitmapTooLargeToSendIsNotCopied) {
  win::canvasSetPicture(canvas(), "previous picture");
  win::WindowDc screen(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen.get(), 2000, 1000);  // a 6 MB BMP
  ASSERT_TRUE(bitmap);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  ASSERT_TRUE(SetClipboardData(CF_BITMAP, bitmap));  // the clipboard owns it
  CloseClipboard();
  MessageBoxCatcher catcher;
  EXPECT_TRUE(pastePicture(kind));
  ASSERT_EQ(catcher.boxes().size(), 1u);
  EXPECT_EQ(catcher.boxes()[0].text, win::toWide(pictureTooLargeMessage(kind)));
  EXPECT_TRUE(win::canvasPicture(canvas()).empty());
}

TEST(RunGuarded, AFailedActionIsReportedAndNothingLeavesIt) {
  MessageBoxCatcher catcher;
  bool after = false;
  win::runGuarded([] { throw std::bad_alloc(); });
  win::runGuarded([] { throw std::length_error("too long"); });
  win::runGuarded([&] { after = true; });
  EXPECT_TRUE(after);
  ASSERT_EQ(catcher.boxes().size(), 2u);
  EXPECT_EQ(catcher.boxes()[0].text, L"内存不足，本次操作未能完成");
  EXPECT_EQ(catcher.boxes()[0].title, L"警告");
  EXPECT_EQ(catcher.boxes()[1].text, L"本次操作出错，未能完成");
}

}  // namespace
}  // namespace molan::recognition

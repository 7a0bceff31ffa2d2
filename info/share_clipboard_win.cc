#include "info/share_clipboard_win.h"

#include <cstring>
#include <string>

#include "base/gbk_win.h"
#include "base/win_handles.h"

namespace molan::info {
namespace {

// A movable global block holding `size` bytes copied from `data`; freed on
// scope exit unless the clipboard took it (release()).
struct GlobalBlock {
  HGLOBAL handle = nullptr;
  GlobalBlock(const void* data, size_t size) : handle(GlobalAlloc(GMEM_MOVEABLE, size)) {
    if (!handle) return;
    if (void* p = GlobalLock(handle)) {
      std::memcpy(p, data, size);
      GlobalUnlock(handle);
    } else {
      GlobalFree(std::exchange(handle, nullptr));
    }
  }
  ~GlobalBlock() {
    if (handle) GlobalFree(handle);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  bool giveTo(UINT format) { return handle && SetClipboardData(format, handle) && (handle = nullptr, true); }
};

}  // namespace

bool putGbkTextOnClipboard(HWND owner, BytesView gbk) {
  const Bytes text(untilNul(gbk));
  const std::wstring wide = win::toWide(text);
  const LCID locale = MAKELCID(MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED), SORT_DEFAULT);
  GlobalBlock ansi(text.c_str(), text.size() + 1);
  GlobalBlock unicode(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
  GlobalBlock lcid(&locale, sizeof(locale));
  if (!ansi.handle || !OpenClipboard(owner)) return false;
  EmptyClipboard();
  const bool taken = ansi.giveTo(CF_TEXT);
  unicode.giveTo(CF_UNICODETEXT);
  lcid.giveTo(CF_LOCALE);
  CloseClipboard();
  return taken;
}

bool putBitmapOnClipboard(HWND owner, HBITMAP picture) {
  BITMAP info{};
  if (!picture || !GetObjectW(picture, sizeof(info), &info)) return false;
  const win::WindowDc screen(nullptr);
  win::UniqueBitmap copy(CreateCompatibleBitmap(screen.get(), info.bmWidth, info.bmHeight));
  const win::UniqueMemoryDc from(CreateCompatibleDC(screen.get()));
  const win::UniqueMemoryDc to(CreateCompatibleDC(screen.get()));
  if (!copy || !from || !to) return false;
  {
    const win::SelectObjectScope source(from.get(), picture);
    const win::SelectObjectScope target(to.get(), copy.get());
    if (!BitBlt(to.get(), 0, 0, info.bmWidth, info.bmHeight, from.get(), 0, 0, SRCCOPY)) return false;
  }
  if (!OpenClipboard(owner)) return false;
  EmptyClipboard();
  const bool taken = SetClipboardData(CF_BITMAP, copy.get()) != nullptr;
  CloseClipboard();
  if (taken) copy.release();  // the clipboard owns it now
  return taken;
}

}  // namespace molan::info

#include "info/gbk_limit_win.h"

#include <commctrl.h>

#include <string>

#include "base/gbk_win.h"
#include "info/feedback_request.h"

namespace molan::info {
namespace {

constexpr UINT_PTR kSubclassId = 0x7E12;

std::wstring textOf(HWND edit) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The part of `insertion` that fits in place of the current selection.
std::wstring fittingInsertion(HWND edit, std::wstring_view insertion, size_t maxBytes) {
  const std::wstring text = textOf(edit);
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::min<DWORD>(std::max(start, end), static_cast<DWORD>(text.size()));
  const Bytes gbk = win::toGbk(insertion);
  const size_t fits = fittingPrefix(gbk, win::toGbk(text).size(),
                                    win::toGbk(std::wstring_view(text).substr(start, end - start)).size(), maxBytes);
  return win::toWide(BytesView(gbk).substr(0, fits));
}

std::wstring clipboardText(HWND edit) {
  std::wstring text;
  if (!OpenClipboard(edit)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

LRESULT CALLBACK limitedEditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR maxBytes) {
  switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR: {
      const auto ch = static_cast<wchar_t>(wp);
      if (ch < L' ' && ch != L'\r') break;  // editing keys: backspace, Ctrl+A, ...
      const std::wstring insertion = ch == L'\r' ? std::wstring(L"\r\n") : std::wstring(1, ch);
      if (fittingInsertion(edit, insertion, maxBytes).size() < insertion.size()) {
        MessageBeep(MB_OK);
        return 0;
      }
      break;
    }
    case WM_PASTE: {
      if (GetWindowLongW(edit, GWL_STYLE) & ES_READONLY) break;
      const std::wstring fits = fittingInsertion(edit, clipboardText(edit), maxBytes);
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(fits.c_str()));
      return 0;
    }
    case WM_SETTEXT: {
      if (!lp) break;
      const Bytes gbk = win::toGbk(reinterpret_cast<const wchar_t*>(lp));
      const std::wstring cut = win::toWide(BytesView(gbk).substr(0, fittingPrefix(gbk, 0, 0, maxBytes)));
      return DefSubclassProc(edit, msg, wp, reinterpret_cast<LPARAM>(cut.c_str()));
    }
    case WM_NCDESTROY: RemoveWindowSubclass(edit, limitedEditProc, kSubclassId); break;
    default: break;
  }
  return DefSubclassProc(edit, msg, wp, lp);
}

}  // namespace

void limitGbkBytes(HWND edit, size_t maxBytes) { SetWindowSubclass(edit, limitedEditProc, kSubclassId, maxBytes); }

}  // namespace molan::info

#include "base/message_box_win.h"

#include <windows.h>

#include "base/gbk_win.h"
#include "base/quitting.h"

namespace molan::win {
namespace {

UINT iconFlag(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information: return MB_ICONINFORMATION;
    case MessageIcon::Warning: return MB_ICONWARNING;
    case MessageIcon::Error: return MB_ICONERROR;
    case MessageIcon::Question: return MB_ICONQUESTION;
    case MessageIcon::None: return 0;
  }
  return 0;
}

int show(BytesView text, BytesView title, UINT flags) {
  if (programQuitting()) return IDCANCEL;
  const std::wstring t = toWide(title.empty() ? BytesView("信息：") : title);
  return MessageBoxW(nullptr, toWide(text).c_str(), t.c_str(), flags | MB_SYSTEMMODAL | MB_SETFOREGROUND);
}

}  // namespace

void showMessage(BytesView text, BytesView title, MessageIcon icon) { show(text, title, MB_OK | iconFlag(icon)); }

bool askOkCancel(BytesView text, BytesView title, MessageIcon icon) {
  return show(text, title, MB_OKCANCEL | MB_DEFBUTTON2 | iconFlag(icon)) == IDOK;
}

}  // namespace molan::win

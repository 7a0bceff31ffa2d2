#pragma once
// Whole-file reads and writes with wide paths (a chosen file may have any
// name), the user's desktop folder and the file dialogs that start there.
#include <windows.h>

#include <optional>
#include <string>

#include "base/bytes.h"

namespace molan::recognition {

std::optional<Bytes> readWholeFile(const std::wstring& path);

// A whole-file read bounded before anything is read: a file larger than the
// limit is neither read nor allocated for. Bytes are empty unless Read.
enum class FileReadOutcome { Read, Unreadable, TooLarge };
struct BoundedRead {
  FileReadOutcome outcome = FileReadOutcome::Unreadable;
  Bytes bytes;
};
BoundedRead readFileOfAtMost(const std::wstring& path, size_t limit);
// Creates the file or replaces its content with exactly `bytes`.
bool writeWholeFile(const std::wstring& path, BytesView bytes);
// The desktop folder with a trailing backslash; empty when unknown.
std::wstring desktopFolder();

enum class FileDialog { Open, Save };
// The file named in the open or save dialog (filter: pairs of NUL-ended texts),
// which starts in the desktop folder; empty when the user cancels.
std::wstring chooseFile(HWND owner, FileDialog kind, const wchar_t* filter);

}  // namespace molan::recognition

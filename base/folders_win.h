#pragma once
// The program's folders and the files it makes at start. Paths are GBK text with "\".
#include "base/bytes.h"

namespace molan::win {

// Folder of the running executable (no trailing "\").
Bytes runFolder();
// The file name of the running executable.
Bytes ownExeName();
// The per-user roaming application-data folder, with a trailing "\".
Bytes appDataFolder();

// Returns when a file or folder of that name exists or has been made (one
// level); otherwise shows "创建目录失败，编号<code>，…" and ends the process.
void ensureFolder(BytesView path, BytesView code);
// Returns when the file exists (left alone) or has been written with `bytes`;
// otherwise shows "创建文件失败，编号<code>，…" and ends the process.
void ensureFile(BytesView path, BytesView code, BytesView bytes);

// Shows `text` in an error box titled `title` and ends the process (exit code 0).
[[noreturn]] void stopWith(BytesView text, BytesView title);

}  // namespace molan::win

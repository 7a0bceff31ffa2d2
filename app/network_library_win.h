#pragma once
// The network library HPSocket4C.dll, carried as a resource of the client and
// written beside it at start. Paths are GBK text with "\\".
#include "base/bytes.h"

namespace molan::app {

// Puts HPSocket4C.dll beside the executable. An existing file that cannot be
// deleted is kept and used; a failed write shows "写出HPSocket4C.dll文件失败！"
// and ends the process.
void writeNetworkLibrary();
Bytes networkLibraryPath();

}  // namespace molan::app

#pragma once
// The start-up step that offers to delete older copies of the client lying in
// its own folder. Paths and texts are GBK.
#include <vector>

#include "base/bytes.h"

namespace molan::update {

// Names (without the folder) of the files in `folder` matching `pattern`, in
// the platform's listing order; folders are left out and subfolders are not
// searched. Pending window events are processed after each name found.
std::vector<Bytes> findFiles(BytesView folder, BytesView pattern);

// Start-up step before the link opens: every other ".exe" in the client's
// folder whose version is older than the client's own is offered for deletion,
// one question each, in listing order. Files without a version are passed over.
void cleanupOldVersions();

}  // namespace molan::update

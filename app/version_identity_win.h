#pragma once
// The client's version identity on Windows: the FileVersion of any executable,
// read from its version resource, and the start-up step that offers to delete
// older copies of the client lying in its own folder. Paths and texts are GBK.
#include <vector>

#include "app/version_text.h"
#include "link/bytes.h"

namespace molan::app {

// The FileVersion string under the file's first translation, or empty text.
// On a failure before that lookup, `errorText` gets the failing step's
// description; a missing FileVersion leaves it unchanged.
Bytes readFileVersion(BytesView path, Bytes& errorText);

// The version text of the executable at a full path, in the short form unless
// asked otherwise; an empty path means the client's own executable. A path
// that is not a full path gives empty text and kBadPathErrorText.
Bytes readVersionText(BytesView path, Bytes& errorText, bool shortForm = true);

// Names (without the folder) of the files in `folder` matching `pattern`, in
// the platform's listing order; folders are left out and subfolders are not
// searched. Pending window events are processed after each name found.
std::vector<Bytes> findFiles(BytesView folder, BytesView pattern);

// Start-up step before the link opens: every other ".exe" in the client's
// folder whose version is older than the client's own is offered for deletion,
// one question each, in listing order. Files without a version are passed over.
void cleanupOldVersions();

}  // namespace molan::app

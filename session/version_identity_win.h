#pragma once
// The client's version identity on Windows: the FileVersion of any executable,
// read from its version resource, and the client's own version, which the
// about window shows and the update check compares. Paths and texts are GBK.
#include "base/bytes.h"
#include "session/version_text.h"

namespace molan::session {

// The FileVersion string under the file's first translation, or empty text.
// On a failure before that lookup, `errorText` gets the failing step's
// description; a missing FileVersion leaves it unchanged.
Bytes readFileVersion(BytesView path, Bytes& errorText);

// The version text of the executable at a full path, in the short form unless
// asked otherwise; an empty path means the client's own executable. A path
// that is not a full path gives empty text and kBadPathErrorText.
Bytes readVersionText(BytesView path, Bytes& errorText, bool shortForm = true);

}  // namespace molan::session

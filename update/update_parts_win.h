#pragma once
// Shared between the update check (window thread) and its reply handlers
// (network thread) only.
#include "base/bytes.h"

namespace molan::update::detail {

// UpdateTrigger is "手动版本升级".
bool manualCheckRunning();
void setUpdateAccepted(bool accepted);
void setNewClientPath(BytesView path);

// Ends the program with exit code 0 (ExitProcess). Tests replace it with an
// ending of their own, so that an unexpected end cannot look like success.
[[noreturn]] void endProgram();
void setProgramEndForTests(void (*end)());

}  // namespace molan::update::detail

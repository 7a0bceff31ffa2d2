#pragma once
// Shared between the update check (window thread) and its reply handlers
// (network thread) only.
#include "link/bytes.h"

namespace molan::app::detail {

// UpdateTrigger is "手动版本升级".
bool manualCheckRunning();
void setUpdateAccepted(bool accepted);
void setNewClientPath(BytesView path);

}  // namespace molan::app::detail

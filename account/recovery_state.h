#pragma once
// The process-wide outcome of password recovery: SecurityCheckPassed and
// NewPasswordSet are written by the two reply handlers (network thread) before
// they set the mailbox and read by the window thread after its wait;
// RecoveryAccount is written and read on the window thread only, but kept
// under the same lock so that nothing depends on that.
#include "base/bytes.h"

namespace molan {

bool securityCheckPassed();
void setSecurityCheckPassed(bool passed);

// The account typed in the security check whose check passed; kept until the
// next check passes. The new-password request carries this, never a box text.
Bytes recoveryAccount();
void setRecoveryAccount(BytesView account);

bool newPasswordSet();
void setNewPasswordSet(bool set);

}  // namespace molan

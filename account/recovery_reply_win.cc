// The security-check and new-password reply handlers (network thread): each
// shows its status's message, sets its outcome flag, then sets the mailbox.
#include "account/recovery_reply.h"
#include "account/recovery_state.h"
#include "account/recovery_windows_win.h"
#include "base/message_box_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"

namespace molan::account {
namespace {

void show(const std::optional<StatusMessage>& message) {
  if (!message) return;
  win::showMessage(message->text, message->title,
                   message->warning ? win::MessageIcon::Warning : win::MessageIcon::Information);
}

void onSecurityCheckReply(const Bytes& reply) {
  const SecurityCheckStatus status = securityCheckStatusOf(reply);
  show(securityCheckStatusMessage(status));
  setSecurityCheckPassed(status == SecurityCheckStatus::Passed);
  replyMailbox().set(kSecurityCheckReplyName);
}

void onNewPasswordReply(const Bytes& reply) {
  const NewPasswordStatus status = newPasswordStatusOf(reply);
  show(newPasswordStatusMessage(status));
  setNewPasswordSet(status == NewPasswordStatus::Set);
  replyMailbox().set(kNewPasswordReplyName);
}

}  // namespace

void registerRecoveryReplies() {
  replyDispatch().setHandler(kSecurityCheckReplyName, onSecurityCheckReply);
  replyDispatch().setHandler(kNewPasswordReplyName, onNewPasswordReply);
}

}  // namespace molan::account

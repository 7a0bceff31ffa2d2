// RegisterWindow's handlers: opening, the box rules, the agreement box, the
// register action and the registration-reply handler.
#include "account/credential_boxes_win.h"
#include "account/machine_code_win.h"
#include "account/register_reply.h"
#include "account/register_window_parts_win.h"
#include "account/register_window_win.h"
#include "account/validity_mark_win.h"
#include "base/control_names_win.h"
#include "base/message_box_win.h"
#include "base/window_thread_win.h"
#include "link/reply_dispatch.h"
#include "link/reply_mailbox.h"
#include "link/reply_waiter.h"
#include "link/server_link_win.h"
#include "shell/dialog_frame_win.h"

namespace molan::account {
namespace {

using namespace registration;

constexpr wchar_t kBusyProp[] = L"MoLan.RegisterBusy";
// Set while the window itself changes a box's text (the grey hint put in or
// taken out), so that the box rules only judge what the user typed.
constexpr wchar_t kQuietProp[] = L"MoLan.RegisterQuiet";

AgreementOpener gAgreementOpener = nullptr;  // window thread only
// The open RegisterWindow, for the reply handler to close; window thread only.
HWND gOpenWindow = nullptr;

class QuietScope {
 public:
  explicit QuietScope(HWND window) : window_(window) { SetPropW(window, kQuietProp, reinterpret_cast<HANDLE>(1)); }
  ~QuietScope() { RemovePropW(window_, kQuietProp); }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  HWND window_;
};

bool markValid(HWND window, int id) { return validityMarkOf(control(window, id)) == ValidityMark::Valid; }
Bytes text(HWND window, int id) { return win::windowTextGbk(control(window, id)); }

void onRegisterReply(const Bytes& reply) {
  const RegisterStatus status = registerStatusOf(reply);
  if (const auto message = registerStatusMessage(status)) {
    win::showMessage(message->text, message->title,
                     message->warning ? win::MessageIcon::Warning : win::MessageIcon::Information);
  }
  if (status == RegisterStatus::Registered) {
    // After the box has been dismissed; the window may have gone meanwhile.
    win::runOnWindowThread([] {
      if (gOpenWindow && IsWindow(gOpenWindow)) shell::closeDialog(gOpenWindow);
    });
  }
  replyMailbox().set(kRegisterReplyName);
}

}  // namespace

void setAgreementOpener(AgreementOpener opener) { gAgreementOpener = opener; }

void registerRegistrationReply() { replyDispatch().setHandler(kRegisterReplyName, onRegisterReply); }

namespace registration {

void onOpened(HWND window) {
  gOpenWindow = window;
  {
    const QuietScope quiet(window);
    showInputHint(control(window, kIdAccount), false);
    showInputHint(control(window, kIdPassword), true);
  }
  // No box holds the focus at first, so that both hints stay readable; the
  // first Tab or click goes to the account box.
  SetFocus(window);
}

void onBoxChanged(HWND window, int id) {
  if (GetPropW(window, kQuietProp)) return;
  const HWND hint = control(window, kIdHint);
  const HWND box = control(window, id);
  switch (id) {
    case kIdAccount:
    case kIdPassword: {
      onInputHintReplaced(box);
      const bool account = id == kIdAccount;
      onCredentialBoxChanged(box, control(window, account ? kIdAccountMark : kIdPasswordMark), hint,
                             account ? CredentialWording::Account : CredentialWording::Password);
      break;
    }
    case kIdRepeat:
      onRepeatBoxChanged(box, control(window, kIdPassword), control(window, kIdRepeatMark), hint);
      break;
    case kIdQuestion:
    case kIdAnswer: {
      const QuietScope quiet(window);  // emptying an overlong box is no new typing
      onSecretBoxChanged(box, hint, id == kIdQuestion ? SecretField::Question : SecretField::Answer);
      break;
    }
    default: break;
  }
}

void onBoxFocused(HWND window, int id) {
  if (id != kIdAccount && id != kIdPassword) return;
  const QuietScope quiet(window);
  onInputHintFocus(control(window, id));
}

void onAgreementClicked(HWND window) {
  // The box has already toggled; the agreement opens whichever way it went.
  if (gAgreementOpener) gAgreementOpener(GetWindow(window, GW_OWNER));
}

void performRegisterNow(HWND window) {
  const bool agreed = SendMessageW(control(window, kIdAgreement), BM_GETCHECK, 0, 0) == BST_CHECKED;
  if (const auto refusal = registerRefusal(markValid(window, kIdAccountMark), markValid(window, kIdPasswordMark),
                                           markValid(window, kIdRepeatMark), agreed)) {
    win::showWarning(*refusal);
    return;
  }
  const Bytes request = buildRegisterRequest(text(window, kIdAccount), text(window, kIdPassword),
                                             text(window, kIdQuestion), text(window, kIdAnswer), computeMachineCode());
  if (!ServerLink::send(request)) return;
  const bool answered = ReplyWaiter::wait(kRegisterReplyName, kRegisterWaitPolls);
  // A success reply may have closed the window during the wait.
  if (IsWindow(window)) RemovePropW(window, kBusyProp);
  if (!answered) win::showWarning("注册账号未响应");
  replyMailbox().clear();
}

// One at a time per window, after any other request's wait.
void performRegister(HWND window) { shell::requestOncePerWindow(window, kBusyProp, performRegisterNow); }

void onClosing(HWND window) {
  RemovePropW(window, kBusyProp);
  RemovePropW(window, kQuietProp);
  if (gOpenWindow == window) gOpenWindow = nullptr;
}

}  // namespace registration
}  // namespace molan::account

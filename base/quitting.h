#pragma once
// Whether the program is ending: its main window was closed while a reply
// wait or a pause ran, and the quit request waits for the outer message loop.
// No sender then reports a missing reply and no message box is shown. The
// answer comes from the check the reply wait installs; without one it is no.
namespace molan {

bool programQuitting();
void setQuittingCheck(bool (*check)());

}  // namespace molan

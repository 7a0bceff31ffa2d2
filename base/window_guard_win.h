#pragma once
// Window procedures and the network library's callbacks are entered from
// system frames that a C++ exception cannot cross: one that escaped would end
// the program. The program's own code returns results as values, but the
// standard library still throws (std::bad_alloc when the 32-bit address space
// has no room left). An action run from such an entry goes through
// runGuarded, which drops the action and tells the user instead.
#include <new>
#include <utility>

#include "base/message_box_win.h"

namespace molan::win {

inline constexpr BytesView kOutOfMemoryMessage = "内存不足，本次操作未能完成";
inline constexpr BytesView kActionFailedMessage = "本次操作出错，未能完成";

// Shows the warning for a dropped action; never throws.
inline void reportDroppedAction(BytesView text) noexcept {
  try {
    showWarning(text);
  } catch (...) {  // not even the warning could be shown: the action stays dropped
  }
}

template <typename Action>
void runGuarded(Action&& action) noexcept {
  try {
    std::forward<Action>(action)();
  } catch (const std::bad_alloc&) {
    reportDroppedAction(kOutOfMemoryMessage);
  } catch (...) {
    reportDroppedAction(kActionFailedMessage);
  }
}

}  // namespace molan::win

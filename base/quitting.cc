#include "base/quitting.h"

#include <atomic>

namespace molan {
namespace {

std::atomic<bool (*)()> gCheck{nullptr};

}  // namespace

bool programQuitting() {
  const auto check = gCheck.load();
  return check != nullptr && check();
}

void setQuittingCheck(bool (*check)()) { gCheck.store(check); }

}  // namespace molan

#include "link/reply_mailbox.h"

#include <algorithm>

namespace molan {

Bytes ReplyMailbox::get() const {
  std::lock_guard lock(mutex_);
  return name_;
}

bool ReplyMailbox::holds(BytesView name) const {
  std::lock_guard lock(mutex_);
  return name_ == name;
}

void ReplyMailbox::set(BytesView name) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    name_.assign(name);
    ++sets_;
    recent_.emplace_back(name);
    if (recent_.size() > kRememberedSets) recent_.pop_front();
    wake = wakeUp_;
  }
  if (wake) wake();
}

uint64_t ReplyMailbox::sets() const {
  std::lock_guard lock(mutex_);
  return sets_;
}

bool ReplyMailbox::setSince(uint64_t sets, BytesView name) const {
  std::lock_guard lock(mutex_);
  const uint64_t newer = sets_ > sets ? sets_ - sets : 0;
  const size_t look = static_cast<size_t>(std::min<uint64_t>(newer, recent_.size()));
  for (size_t i = recent_.size() - look; i < recent_.size(); ++i) {
    if (recent_[i] == name) return true;
  }
  return false;
}

void ReplyMailbox::setWakeUp(std::function<void()> wakeUp) {
  std::lock_guard lock(mutex_);
  wakeUp_ = std::move(wakeUp);
}

ReplyMailbox& replyMailbox() {
  static ReplyMailbox mailbox;
  return mailbox;
}

}  // namespace molan

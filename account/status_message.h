#pragma once
// The message box a reply status shows: its text, title and icon. The account
// replies (login, registration, security check, new password) each map their
// statuses to one of these or to none.
#include "base/bytes.h"

namespace molan {

struct StatusMessage {
  BytesView text;
  BytesView title;
  bool warning;  // warning icon; otherwise information
};

inline constexpr StatusMessage kBusyMessage{"服务器网络繁忙，请稍后重试", "提示", false};

// A warning box titled "警告" with `text`.
constexpr StatusMessage warningMessage(BytesView text) { return {text, "警告", true}; }
// An information box titled "提示" with `text`.
constexpr StatusMessage informationMessage(BytesView text) { return {text, "提示", false}; }

}  // namespace molan

#pragma once
// One fuzz input for a reader that maps an account reply to a status (the
// registration, security-check and new-password replies). The first byte
// chooses the frame, the rest is its tail:
//   high bit set      the tail alone is the frame (any prefix, or none);
//   0x40 set          the reply prefix, the status `statuses[(first & 0x3f) % N]` and
//                     "<||||>", then the tail: the reader must give back
//                     that status whatever follows it;
//   otherwise         the reply prefix, then the tail.
// On every frame a listed status is read only when the frame begins with the
// reply prefix, that status's text and "<||||>"; the unlisted status shows no
// message, and every message has a text and the title of its icon.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "account/status_message.h"
#include "fuzz/fuzz_check.h"
#include "link/frame.h"

namespace molan {

template <typename Status>
struct WireStatus {
  BytesView text;  // as the server sends it
  Status value;
};

template <typename Status, size_t N>
int fuzzStatusReply(const uint8_t* data, size_t size, BytesView replyName, const WireStatus<Status> (&statuses)[N],
                    Status other, Status (*statusOf)(BytesView), std::optional<StatusMessage> (*messageOf)(Status)) {
  if (size == 0) return 0;
  const Bytes prefix = ReplyPrefix(replyName);
  Bytes frame;
  const bool roundTrip = !(data[0] & 0x80) && (data[0] & 0x40);
  const WireStatus<Status>& chosen = statuses[(data[0] & 0x3f) % N];
  if (!(data[0] & 0x80)) frame = prefix;
  if (roundTrip) frame.append(chosen.text).append(kSeparator);
  frame.append(reinterpret_cast<const char*>(data + 1), size - 1);

  const Status status = statusOf(frame);
  if (roundTrip) FUZZ_CHECK(status == chosen.value);
  if (status != other) {
    bool listed = false;
    for (const WireStatus<Status>& row : statuses) {
      if (row.value != status) continue;
      listed = true;
      Bytes head = prefix;
      head.append(row.text).append(kSeparator);
      FUZZ_CHECK(frame.compare(0, head.size(), head) == 0);
    }
    FUZZ_CHECK(listed);
  }
  const std::optional<StatusMessage> message = messageOf(status);
  if (status == other) FUZZ_CHECK(!message);
  if (message) {
    FUZZ_CHECK(!message->text.empty());
    FUZZ_CHECK(message->title == (message->warning ? BytesView("警告") : BytesView("提示")));
  }
  return 0;
}

}  // namespace molan

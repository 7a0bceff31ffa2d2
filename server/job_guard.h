#pragma once
// Runs one job of a worker pool so that nothing it throws reaches the thread:
// an exception escaping a std::thread's function ends the whole process. The
// job's requester is told why instead, and the pool goes on.
#include <functional>

#include "base/bytes.h"

namespace molan::server {

// Runs `job`; when it throws, calls `failed` with the reason for the client
// ("：内存不足" for an allocation that failed, std::bad_alloc or OpenCV's
// out-of-memory error; "：服务器内部错误" for anything else) and writes what
// was thrown to stderr. `failed` itself must not throw.
void runGuarded(const std::function<void()>& job, const std::function<void(BytesView reason)>& failed);

}  // namespace molan::server

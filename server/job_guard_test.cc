// Exceptions thrown by pool jobs: each kind is answered with its reason, and
// a pool thread whose job threw goes on with the next job.
#include "server/job_guard.h"

#include <gtest/gtest.h>

#include <future>
#include <opencv2/core.hpp>
#include <stdexcept>

#include "server/worker_pool.h"

namespace molan::server {
namespace {

TEST(JobGuard, AnswersEachExceptionWithItsReason) {
  const struct {
    const char* what;
    std::function<void()> job;
    const char* reason;  // "" when the job must not be answered as failed
  } cases[] = {
      {"no exception", [] {}, ""},
      {"std::bad_alloc", [] { throw std::bad_alloc(); }, "：内存不足"},
      {"OpenCV out of memory", [] { throw cv::Exception(cv::Error::StsNoMem, "Failed to allocate", "f", "x.cc", 1); },
       "：内存不足"},
      {"other OpenCV error", [] { throw cv::Exception(cv::Error::StsBadArg, "bad", "f", "x.cc", 1); },
       "：服务器内部错误"},
      {"std::runtime_error", [] { throw std::runtime_error("conversion"); }, "：服务器内部错误"},
      {"not a std::exception", [] { throw 7; }, "：服务器内部错误"},
  };
  for (const auto& c : cases) {
    int calls = 0;
    Bytes reason;
    runGuarded(c.job, [&](BytesView why) {
      ++calls;
      reason = Bytes(why);
    });
    EXPECT_EQ(calls, *c.reason ? 1 : 0) << c.what;
    EXPECT_EQ(reason, c.reason) << c.what;
  }
}

TEST(JobGuard, PoolThreadOutlivesAThrowingJob) {
  // One thread: the job after the throwing ones must run on the same thread.
  WorkerPool pool(1, 4);
  ASSERT_TRUE(pool.submit([](size_t) { throw std::bad_alloc(); }));
  ASSERT_TRUE(pool.submit([](size_t) { throw std::runtime_error("escaped"); }));
  std::promise<size_t> ran;
  ASSERT_TRUE(pool.submit([&](size_t worker) { ran.set_value(worker); }));
  auto done = ran.get_future();
  ASSERT_EQ(done.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(done.get(), 0u);
}

}  // namespace
}  // namespace molan::server

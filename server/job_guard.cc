#include "server/job_guard.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include <opencv2/core.hpp>

namespace molan::server {

void runGuarded(const std::function<void()>& job, const std::function<void(BytesView reason)>& failed) {
  std::string what;
  bool memory = false;
  try {
    job();
    return;
  } catch (const std::bad_alloc& e) {
    memory = true;
    what = e.what();
  } catch (const cv::Exception& e) {
    memory = e.code == cv::Error::StsNoMem;
    what = e.what();
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
    what = "an exception of no standard type";
  }
  std::fprintf(stderr, "a job stopped by an exception: %s\n", what.c_str());
  failed(memory ? BytesView("：内存不足") : BytesView("：服务器内部错误"));
}

}  // namespace molan::server

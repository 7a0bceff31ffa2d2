// The cost of the store's calls on each store: charges (allowance path and
// balance path) and lookups per second, from 1 and 4 threads. The allowance
// path takes the day's one public counter, which every free charge shares.
// usage: molan_store_bench sqlite DIR | postgres CONNINFO  [--seconds S]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "server/pg_store.h"
#include "server/sqlite_store.h"

using namespace molan::server;
using Clock = std::chrono::steady_clock;

namespace {

template <typename Call>
void measure(const char* what, int threads, double seconds, Call call) {
  std::atomic<long> done{0};
  std::vector<double> worst(static_cast<size_t>(threads), 0);
  const auto stopAt = Clock::now() + std::chrono::duration<double>(seconds);
  const auto start = Clock::now();
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      long n = 0;
      while (Clock::now() < stopAt) {
        call(t, n++);
      }
      done += n;
    });
  }
  for (auto& t : pool) t.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%-28s %d thread(s): %8.0f /s, %7.3f ms each\n", what, threads, static_cast<double>(done) / elapsed,
              elapsed * 1000.0 * threads / static_cast<double>(done));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: molan_store_bench sqlite DIR | postgres CONNINFO [--seconds S]\n");
    return 2;
  }
  const double seconds = argc >= 5 && std::strcmp(argv[3], "--seconds") == 0 ? std::atof(argv[4]) : 2.0;
  std::string error;
  std::unique_ptr<AccountStore> store;
  if (std::strcmp(argv[1], "sqlite") == 0) {
    store = SqliteStore::open(std::string(argv[2]) + "/bench.db", &error);
  } else {
    store = PgStore::open({argv[2], 4, std::chrono::seconds(60), ""}, &error);
  }
  if (!store) {
    std::fprintf(stderr, "cannot open: %s\n", error.c_str());
    return 1;
  }
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    store->create({"bench" + n, "$argon2id$p", "q", "$argon2id$a", 2000000000, "B" + n, 0}, 9, {});
  }
  const auto name = [](int t) { return "bench" + std::to_string(t); };
  for (int threads : {1, 4}) {
    measure("charge from the balance", threads, seconds,
            [&](int t, long) { store->charge(name(t), "2026-01-01", {0, 0, 1}); });
    measure("charge from the allowances", threads, seconds,
            [&](int t, long) { store->charge(name(t), "2026-01-02", {1000000000, 2000000000, 1}); });
    measure("lookup", threads, seconds, [&](int t, long) { store->lookup(name(t)); });
  }
  return 0;
}

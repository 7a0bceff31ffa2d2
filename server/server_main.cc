#include "server/server_main.h"

#include <csignal>
#include <filesystem>
#include <iostream>
#include <opencv2/core/utility.hpp>
#include <thread>

#include "server/engine_set.h"
#include "server/picture_decode.h"
#include "server/request_log.h"
#include "server/server_loop.h"
#include "server/store_factory.h"

namespace molan::server {

std::string serveHelp() {
  return "usage: molan-server [serve] [options]\n" + configHelp();
}

int serve(const std::vector<std::string>& args) {
  ServerConfig config;
  std::string error;
  if (!applyArguments(config, args, &error)) {
    std::cerr << "molan-server: " << error << "\n" << serveHelp();
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(config.dataDir, ec);
  if (!initHashing()) {
    logEvent("libsodium does not start");
    return 1;
  }
  // Signals are taken by the loop's signalfd; block them before any thread
  // starts (the PostgreSQL store starts one).
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  OpenedStore opened = openStore(config, &error);
  auto& store = opened.store;
  if (!store) {
    logEvent("cannot open the database: " + error);
    return 1;
  }

  quietPictureLibrary();
  // OpenCV's thread pool (one TBB arena of this many threads) is shared by
  // every worker's networks, and a parallel loop started while another runs
  // is run by its own thread alone, so the workers do not oversubscribe the
  // cores. By default it has every core: a lone 高精度 request then reads
  // several lines at once (1.3 instead of 2.0 s for a 1280 × 720 picture of
  // ten lines on two cores), while two at once take about as long as with
  // one thread each (server/bench/ocr_threads.sh).
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int ocrThreads = config.ocrThreads > 0 ? config.ocrThreads : cores;
  cv::setNumThreads(ocrThreads);
  const EngineChoice choice = chooseEngines(config);
  std::vector<std::unique_ptr<EngineSet>> engines;
  for (int i = 0; i < config.workers; ++i) {
    engines.push_back(std::make_unique<EngineSet>());
    if (!engines.back()->init(choice, config, &error)) {
      logEvent("cannot start: " + error);
      return 1;
    }
  }
  logEvent(describeEngines(choice, config) + ", " + std::to_string(ocrThreads) + " OpenCV thread(s)");
  WorkerPool ocrPool(static_cast<size_t>(config.workers), static_cast<size_t>(config.queue));
  WorkerPool accountPool(static_cast<size_t>(config.accountWorkers), static_cast<size_t>(config.accountQueue));
  SessionRegistry sessions(opened.sessions);
  CompletionQueue completions;
  ReleaseCache releases;
  const auto backoff = std::chrono::seconds(config.backoffSeconds);
  const auto maxBackoff = std::chrono::seconds(config.backoffMaxSeconds);
  FailureGate loginFailures(config.freeFailures, backoff, maxBackoff);
  FailureGate checkFailures(config.freeFailures, backoff, maxBackoff);
  ServiceContext context{config, *store, sessions, accountPool, ocrPool, engines,
                         HashCost{config.hashOps, static_cast<size_t>(config.hashMemKib) * 1024}, releases,
                         loginFailures, checkFailures};
  ServerLoop loop(config, context, sessions, completions);
  if (!completions.ok() || !loop.start(&error)) {
    logEvent("cannot start: " + error);
    return 1;
  }
  logEvent("listening on " + config.listen + ":" + std::to_string(loop.port()) + " with " +
           std::to_string(config.workers) + " recognition workers, data in " + config.dataDir +
           (config.store == "postgres" ? ", accounts in PostgreSQL" : ""));
  loop.run();
  ocrPool.stop();
  accountPool.stop();
  logEvent("stopped");
  return 0;
}

}  // namespace molan::server

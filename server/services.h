#pragma once
// The commands' own work: what each request is answered with. handleRequest
// runs on the event loop; quick commands answer at once, password hashing and
// recognition go to their worker pools and answer from there. Every request
// is answered exactly once through its ReplySink.
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "server/account_store.h"
#include "server/config.h"
#include "server/engine_set.h"
#include "server/failure_gate.h"
#include "server/password_hash.h"
#include "server/release_cache.h"
#include "server/reply_sink.h"
#include "server/request.h"
#include "server/session_registry.h"
#include "server/worker_pool.h"

namespace molan::server {

struct ServiceContext {
  const ServerConfig& config;
  AccountStore& store;
  SessionRegistry& sessions;
  WorkerPool& accountPool;
  WorkerPool& ocrPool;
  std::vector<std::unique_ptr<EngineSet>>& engines;  // one set per ocrPool thread
  HashCost hashCost;
  ReleaseCache& releases;  // used on the event loop only
  FailureGate& loginFailures;
  FailureGate& checkFailures;  // 安全验证
};

// True when the request went to a worker pool (it is answered from there).
bool handleRequest(ServiceContext& ctx, const Request& request, const ReplySink& sink);
// The commands whose work runs on a worker pool: password hashing and recognition.
bool needsWorker(Command command);

// Per area (services_*.cc).
void handleContentRequest(ServiceContext& ctx, const Request& request, const ReplySink& sink);
bool handleFeedback(ServiceContext& ctx, const Request& request, const ReplySink& sink);
bool handleAccountRequest(ServiceContext& ctx, const Request& request, const ReplySink& sink);
bool handleRecognition(ServiceContext& ctx, const Request& request, const ReplySink& sink);

// A reply frame holding one status: prefix, status, separator.
Bytes statusFrame(BytesView replyName, BytesView status);
void deliverBusy(const Request& request, const ReplySink& sink);

// Today's local date, YYYY-MM-DD: the day of the free allowances.
std::string localDay();

}  // namespace molan::server

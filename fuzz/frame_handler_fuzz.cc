// molan-server's handling of one connection, in process: the input is a
// series of plain request frames (split at kFrameBreak), each enciphered,
// packed and fed to a pack decoder in pieces as the event loop gets them,
// then deciphered, parsed and handed to the services as the loop does,
// with a real SQLite store (in memory), real worker pools, a configured
// client release and engines that check and decode the picture as the
// server does but recognise nothing (fake_engine_set.cc).
//
// Every request the parser takes must be answered exactly once, with frames
// (streamed ones included) that begin with its reply prefix and fit in a
// pack; nothing may be answered that was not asked.
#include <poll.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>

#include "fuzz/fuzz_check.h"
#include "link/frame.h"
#include "link/link_cipher.h"
#include "netlib/pack_codec.h"
#include "server/engine_set.h"
#include "server/failure_gate.h"
#include "server/password_hash.h"
#include "server/release_cache.h"
#include "server/services.h"
#include "server/sqlite_store.h"

namespace {

using namespace molan;
using namespace molan::server;

constexpr BytesView kFrameBreak("\0\xFF\0\xFF", 4);
// Logged-in frames need an account: the seeds log in as this one.
constexpr BytesView kAccount = "fuzzuser1";
constexpr BytesView kPassword = "fuzzpass1";

struct Harness {
  ServerConfig config;
  std::unique_ptr<SqliteStore> store;
  SessionRegistry sessions;
  WorkerPool accountPool{1, 64};
  WorkerPool ocrPool{1, 8};
  std::vector<std::unique_ptr<EngineSet>> engines;
  ReleaseCache releases;
  // No back-off: an input's outcome must not depend on the inputs before it.
  FailureGate loginFailures{config.freeFailures, std::chrono::seconds(0), std::chrono::seconds(0)};
  FailureGate checkFailures{config.freeFailures, std::chrono::seconds(0), std::chrono::seconds(0)};
  CompletionQueue completions;
  std::unique_ptr<ServiceContext> ctx;

  Harness() {
    config.maxPicturePixels = 1'000'000;
    config.hashOps = 1;
    config.hashMemKib = 8;
    config.chunkSize = 1000;
    // A small client release, so 取推送版本号 and 取新版本客户端 have one to offer.
    static const std::string clientFile = [] {
      char name[] = "/tmp/molan-fuzz-client-XXXXXX";
      const int fd = mkstemp(name);
      FUZZ_CHECK(fd >= 0);
      std::ofstream(name, std::ios::binary) << std::string(2500, 'M');
      return std::string(name);
    }();
    config.clientVersion = "1.0.0.2";
    config.clientFile = clientFile;
    std::string error;
    store = SqliteStore::open(":memory:", &error);
    FUZZ_CHECK(store != nullptr);
    AccountRecord account;
    account.name = std::string(kAccount);
    account.passwordHash = hashSecret(kPassword, HashCost{1, 8192});
    account.question = "question";
    account.answerHash = hashSecret("answer", HashCost{1, 8192});
    account.balance = 100;
    account.machineCode = std::string(32, 'A');
    FUZZ_CHECK(store->create(account, 3, RegistrationSource{"127.0.0.1", "2026-01-01", 1000}) == CreateResult::kCreated);
    engines.push_back(std::make_unique<EngineSet>());
    ctx = std::make_unique<ServiceContext>(
        ServiceContext{config, *store, sessions, accountPool, ocrPool, engines, HashCost{1, 8192}, releases,
                       loginFailures, checkFailures});
  }
  ~Harness() {
    ocrPool.stop();
    accountPool.stop();
  }
};

std::vector<Bytes> framesOf(BytesView input) {
  std::vector<Bytes> frames;
  for (;;) {
    const size_t at = input.find(kFrameBreak);
    frames.emplace_back(input.substr(0, at));
    if (at == BytesView::npos) return frames;
    input.remove_prefix(at + kFrameBreak.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = initHashing();
  FUZZ_CHECK(started);
  static std::unique_ptr<Harness> h;
  static uint64_t runs = 0, conn = 0;
  // A fresh store now and then keeps its memory bounded over a long campaign.
  if (!h || ++runs % 4096 == 0) {
    h.reset();
    h = std::make_unique<Harness>();
  }
  const uint64_t id = ++conn;
  h->sessions.open(id);

  // The connection's byte stream, fed in pieces of 1, 7, 64 ... bytes.
  Bytes stream;
  for (const Bytes& frame : framesOf(BytesView(reinterpret_cast<const char*>(data), size))) {
    if (frame.empty() || frame.size() > kMaxPackSize) continue;
    stream += encodePack(LinkCipher::apply(frame));
  }
  PackDecoder decoder(kMaxPackSize);
  std::map<uint64_t, Request> asked;  // by sequence number
  size_t pooled = 0;
  uint64_t seq = 0;
  static constexpr size_t kPieces[] = {1, 7, 64, 4096};
  for (size_t at = 0, k = 0; at < stream.size(); ++k) {
    const size_t take = std::min(kPieces[k % 4], stream.size() - at);
    FUZZ_CHECK(decoder.feed(BytesView(stream).substr(at, take)));
    at += take;
    while (auto body = decoder.next()) {
      LinkCipher::applyInPlace(body->data(), body->size());
      auto request = parseRequest(*body);
      if (!request) continue;
      const ReplySink sink(&h->completions, id, seq);
      asked.emplace(seq++, *request);
      if (needsWorker(request->command) && pooled >= static_cast<size_t>(h->config.connectionJobs)) {
        deliverBusy(*request, sink);
        continue;
      }
      if (handleRequest(*h->ctx, *request, sink)) ++pooled;
    }
  }

  // Every request answered once; the pools are given up to 20 s in all.
  std::map<uint64_t, Finished> answers;
  for (int waited = 0; answers.size() < asked.size(); waited += 100) {
    FUZZ_CHECK(waited < 20000);
    pollfd p{h->completions.fd(), POLLIN, 0};
    ::poll(&p, 1, 100);
    for (auto& f : h->completions.take()) {
      FUZZ_CHECK(f.conn == id && asked.count(f.seq) == 1);
      FUZZ_CHECK(answers.emplace(f.seq, std::move(f)).second);
    }
  }
  for (auto& [s, f] : answers) {
    FUZZ_CHECK(!f.frames.empty() || f.stream);
    if (f.stream) {
      for (int n = 0; auto frame = f.stream->next(); ++n) {
        FUZZ_CHECK(n < 100000);
        f.frames.push_back(std::move(*frame));
      }
    }
    for (const Bytes& frame : f.frames) {
      FUZZ_CHECK(frame.size() <= kMaxPackSize);
      FUZZ_CHECK(beginsWith(frame, ReplyPrefix(asked.at(s).replyName)));
    }
  }
  h->sessions.close(id);
  return 0;
}

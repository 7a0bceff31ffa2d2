// The four 通用文字识别 commands and the recognition functions: payload
// decoding, the engine and accounting run on the recognition pool, one
// engine set per worker thread.
#include "link/frame.h"
#include "link/recognition_kinds.h"
#include "server/function_service.h"
#include "server/job_guard.h"
#include "server/payload_decode.h"
#include "server/recognition_json.h"
#include "server/services.h"

namespace molan::server {
namespace {

constexpr BytesView kException = "服务器异常";
constexpr BytesView kShort = "余额不足";

void exception(const Request& request, const ReplySink& sink, BytesView reason) {
  const Bytes status = Bytes(kException) + Bytes(reason);
  sink.deliver(statusFrame(request.replyName, status), status);
}

void recognize(ServiceContext& ctx, const Request& request, const ReplySink& sink, size_t worker) {
  const bool function = request.functionIndex >= 0;
  if (!ctx.sessions.isOpen(sink.conn())) return exception(request, sink, "：客户端已断开");
  const std::string account = ctx.sessions.accountOf(sink.conn());
  if (account.empty()) return exception(request, sink, "：请先登录");
  const int cost = function ? ctx.config.functionCosts[request.functionIndex] : ctx.config.costs[request.kindIndex];
  const ChargeRule rule{ctx.config.personalFree, ctx.config.publicFree, cost};
  const std::string day = localDay();

  // Refuse early when the recognition could not be paid for; the charge
  // itself is made only once the engine has succeeded.
  const ChargeResult preview = ctx.store.previewCharge(account, day, rule);
  if (preview == ChargeResult::kShort) return sink.deliver(statusFrame(request.replyName, kShort), Bytes(kShort));
  if (preview == ChargeResult::kFailed) return exception(request, sink, "：账户读取失败");

  PayloadError payloadError = PayloadError::kNone;
  const auto picture = decodePicturePayload(request.fields[0], &payloadError);
  if (!picture) return exception(request, sink, payloadErrorReason(payloadError));

  OcrFailure failure;
  // The engine stops at the deadline, or as soon as the client has gone.
  const OcrDeadline deadline{ctx.config.ocrDeadlineMs, [&ctx, conn = sink.conn()] { return !ctx.sessions.isOpen(conn); }};
  EngineSet& engines = *ctx.engines[worker];
  std::optional<Bytes> reply;
  if (function) {
    const auto which = static_cast<RecognitionFunction>(request.functionIndex);
    reply = runFunction(which, engines, *picture, ctx.config.maxPicturePixels, deadline, &failure);
  } else {
    const auto& kind = kRecognitionKinds[static_cast<size_t>(request.kindIndex)];
    const OcrMode mode = kind.style == ReplyStyle::Spaced ? OcrMode::kAccurate : OcrMode::kStandard;
    const auto result = engines.forMode(mode).recognize(*picture, mode, ctx.config.maxPicturePixels, &failure, deadline);
    if (result) reply = recognitionReplyFrame(kind.kind, *result, nextLogId());
  }
  if (!reply) return exception(request, sink, failure.reason);
  Bytes frame = std::move(*reply);
  if (frame.size() > kMaxPackSize) return exception(request, sink, "：识别结果过大");
  // A reply nobody will receive is not charged. (The connection may still
  // close between this check and the delivery; that window is microseconds.)
  if (!ctx.sessions.isOpen(sink.conn())) return exception(request, sink, "：客户端已断开");
  switch (ctx.store.charge(account, day, rule)) {
    case ChargeResult::kFree: return sink.deliver(std::move(frame), "识别成功(免费)");
    case ChargeResult::kCharged:
      return sink.deliver(std::move(frame), "识别成功(扣除" + std::to_string(rule.cost) + "眼泪)");
    case ChargeResult::kShort: return sink.deliver(statusFrame(request.replyName, kShort), Bytes(kShort));
    case ChargeResult::kFailed: return exception(request, sink, "：扣费失败");
  }
}

}  // namespace

bool handleRecognition(ServiceContext& ctx, const Request& request, const ReplySink& sink) {
  // Checked here on the loop as well, so frames from a connection that never
  // logged in do not take places in the queue from real users.
  if (ctx.sessions.accountOf(sink.conn()).empty()) {
    exception(request, sink, "：请先登录");
    return false;
  }
  // Whatever the job throws (memory running out, a conversion outside the
  // engine's own try) is answered 服务器异常 with the reason, uncharged: the
  // charge is the job's last step before its delivery.
  const bool queued = ctx.ocrPool.submit([&ctx, request, sink](size_t worker) {
    runGuarded([&] { recognize(ctx, request, sink, worker); },
               [&](BytesView reason) { exception(request, sink, reason); });
  });
  if (!queued) deliverBusy(request, sink);
  return queued;
}

}  // namespace molan::server

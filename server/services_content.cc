// 取推送版本号, 取新版本客户端 and 取公告: quick work answered on the event
// loop. The announcement is a small file; the client release is read once per
// release (ReleaseCache) and streamed. 反馈留言 writes to the database and
// runs on the account pool.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "link/frame.h"
#include "server/charset.h"
#include "server/content_frames.h"
#include "server/services.h"

namespace molan::server {
namespace {

std::optional<Bytes> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return content;
}

void pushedVersion(ServiceContext& ctx, const ReplySink& sink) {
  const auto offer = ctx.releases.current(ctx.store, ctx.config);
  const Bytes version = offer ? Bytes(offer->version) : Bytes();
  const bool forced = offer && offer->forced;
  sink.deliver(versionReply(version, forced), offer ? Bytes("客户端最新版本：") + version : Bytes("无推送版本"));
}

// The series is made frame by frame as the connection drains, over the
// release's one shared copy.
void newClient(ServiceContext& ctx, const Request& request, const ReplySink& sink) {
  const auto offer = ctx.releases.current(ctx.store, ctx.config);
  auto series = offer ? DownloadSeries::make(offer->fileName, offer->content, static_cast<size_t>(ctx.config.chunkSize))
                      : nullptr;
  if (!series) {
    deliverBusy(request, sink);
    return;
  }
  sink.deliver(std::move(series), "传文件结束");
}

void announcement(ServiceContext& ctx, const ReplySink& sink) {
  Bytes text;
  if (!ctx.config.announcement.empty()) {
    if (auto raw = readFile(ctx.config.announcement)) {
      if (ctx.config.announcementCharset == "gbk") {
        text = std::move(*raw);
      } else if (auto gbk = utf8ToGbk(*raw)) {
        text = std::move(*gbk);
      }
    }
  }
  sink.deliver(announcementReply(text), "开始发送公告文件");
}

// Runs on the account pool: it writes to the database. Only a logged-in
// user may leave feedback, of bounded length and at a bounded rate; the
// protocol's only refusal is 服务器网络繁忙.
void feedback(ServiceContext& ctx, const Request& request, const ReplySink& sink) {
  const std::string account = ctx.sessions.accountOf(sink.conn());
  const BytesView text = request.fields[0];
  const auto now = static_cast<int64_t>(std::time(nullptr));
  if (account.empty() || text.size() > static_cast<size_t>(ctx.config.feedbackMaxBytes)) {
    deliverBusy(request, sink);
    return;
  }
  const int64_t recent = ctx.store.countFeedbackSince(account, now - 3600);
  if (recent < 0 || recent >= ctx.config.feedbackPerHour || !ctx.store.addFeedback(account, now, text)) {
    deliverBusy(request, sink);
    return;
  }
  sink.deliver(statusFrame(request.replyName, "反馈留言已成功提交"), "反馈留言已成功提交");
}

}  // namespace

void handleContentRequest(ServiceContext& ctx, const Request& request, const ReplySink& sink) {
  switch (request.command) {
    case Command::kPushedVersion: pushedVersion(ctx, sink); return;
    case Command::kNewClient: newClient(ctx, request, sink); return;
    case Command::kAnnouncement: announcement(ctx, sink); return;
    default: deliverBusy(request, sink); return;
  }
}

bool handleFeedback(ServiceContext& ctx, const Request& request, const ReplySink& sink) {
  const bool queued = ctx.accountPool.submit([&ctx, request, sink](size_t) { feedback(ctx, request, sink); });
  if (!queued) deliverBusy(request, sink);
  return queued;
}

}  // namespace molan::server

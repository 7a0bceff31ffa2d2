#include "server/content_frames.h"

#include <algorithm>
#include <cstdint>

#include "link/frame.h"

namespace molan::server {
namespace {

constexpr BytesView kDownloadReply = "取新版本客户端返回";

Bytes le32(uint32_t v) {
  Bytes out(4, '\0');
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

Bytes chunkHead(BytesView fileName, uint32_t size) {
  Bytes head = ReplyPrefix(kDownloadReply);
  head += "正在传文件";
  head += kSeparator;
  head += "文件大小：" + le32(size);
  head += kSeparator;
  head += "文件名：";
  head += fileName;
  head += kSeparator;
  return head;
}

bool nameUsable(BytesView name) {
  if (name.empty() || name.find(kSeparator) != BytesView::npos) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '\0' || c == '/' || c == '\\'; });
}

}  // namespace

Bytes versionReply(BytesView version, bool forced) {
  return buildFrame("取推送版本号返回",
                    {Bytes("客户端最新版本：") + Bytes(version), Bytes("是否强制更新：") + (forced ? "是" : "否")});
}

std::unique_ptr<DownloadSeries> DownloadSeries::make(BytesView fileName, std::shared_ptr<const Bytes> content,
                                                     size_t chunkSize) {
  if (!content || !nameUsable(fileName) || content->size() > 0x7FFFFFFF) return nullptr;
  std::unique_ptr<DownloadSeries> series(new DownloadSeries());
  series->head_ = chunkHead(fileName, static_cast<uint32_t>(content->size()));
  Bytes nameMark(fileName);
  nameMark += kSeparator;
  if (series->head_.find(nameMark) != series->head_.size() - nameMark.size()) return nullptr;
  series->fileName_ = Bytes(fileName);
  series->content_ = std::move(content);
  series->chunkSize_ = std::clamp<size_t>(chunkSize, 1, kMaxPackSize - series->head_.size());
  return series;
}

std::optional<Bytes> DownloadSeries::next() {
  const auto size = le32(static_cast<uint32_t>(content_->size()));
  switch (stage_) {
    case Stage::kPrepare:
      stage_ = content_->empty() ? Stage::kEnd : Stage::kChunks;
      return buildFrame(kDownloadReply, {"传文件准备", Bytes("文件名：") + fileName_, Bytes("文件大小：") + size,
                                         Bytes("发送的块大小：") + le32(static_cast<uint32_t>(chunkSize_))});
    case Stage::kChunks: {
      Bytes frame = head_ + Bytes(BytesView(*content_).substr(at_, chunkSize_));
      at_ += chunkSize_;
      if (at_ >= content_->size()) stage_ = Stage::kEnd;
      return frame;
    }
    case Stage::kEnd:
      stage_ = Stage::kDone;
      return buildFrame(kDownloadReply, {"传文件结束", Bytes("文件名：") + fileName_, Bytes("文件大小：") + size});
    case Stage::kDone:
      break;
  }
  return std::nullopt;
}

std::optional<std::vector<Bytes>> downloadReplies(BytesView fileName, BytesView content, size_t chunkSize) {
  auto series = DownloadSeries::make(fileName, std::make_shared<const Bytes>(content), chunkSize);
  if (!series) return std::nullopt;
  std::vector<Bytes> frames;
  while (auto frame = series->next()) frames.push_back(std::move(*frame));
  return frames;
}

bool isReleaseVersion(std::string_view version) {
  int parts = 0;
  size_t at = 0;
  while (at <= version.size()) {
    const size_t dot = std::min(version.find('.', at), version.size());
    const std::string_view part = version.substr(at, dot - at);
    if (part.empty() || part.size() > 5 || (part.size() > 1 && part[0] == '0')) return false;
    if (!std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    if (std::stoul(std::string(part)) > 65535) return false;
    ++parts;
    at = dot + 1;
  }
  return parts == 4;
}

Bytes announcementReply(BytesView gbkText) {
  Bytes text;
  text.reserve(gbkText.size());
  for (size_t i = 0; i < gbkText.size(); ++i) {
    if (gbkText.compare(i, kSeparator.size(), kSeparator) == 0) {
      i += kSeparator.size() - 1;
      continue;
    }
    const char c = gbkText[i];
    if (c == '\0') continue;
    if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
    text += c;
  }
  Bytes frame = buildFrame("取公告返回", {"开始发送公告文件"});
  frame += text;
  return frame;
}

}  // namespace molan::server

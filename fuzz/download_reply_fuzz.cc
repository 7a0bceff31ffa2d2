// A whole download as the client reads it: the input is a series of reply
// bodies (split at kFrameBreak), each after the 取新版本客户端返回 prefix, read
// for their kind, file name, size and chunk bytes and passed through the
// download guard as the reply handler does. Whatever the replies say, the
// file the guard lets grow has an acceptable bare name and never outgrows
// the announced size; the name check alone holds its contract on any name.
#include <strings.h>

#include <cstring>

#include "update/download_guard.h"
#include "update/update_reply.h"
#include "fuzz/fuzz_check.h"
#include "link/frame.h"

namespace {

constexpr molan::BytesView kFrameBreak("\0\xFF\0\xFF", 4);
constexpr molan::BytesView kOwnName = "MoLan.exe";

// The contract of an acceptable name, checked on its own bytes.
void checkAcceptedName(molan::BytesView name) {
  FUZZ_CHECK(name.size() >= 4 && name.size() <= 200);
  FUZZ_CHECK(strncasecmp(name.data() + name.size() - 4, ".exe", 4) == 0);
  FUZZ_CHECK(!(name.size() == kOwnName.size() && strncasecmp(name.data(), kOwnName.data(), name.size()) == 0));
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c >= 0x81) {  // a GBK lead byte and its trail byte
      ++i;
      continue;
    }
    FUZZ_CHECK(c >= 0x20 && !std::strchr("\\/:*?\"<>|", c));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  molan::BytesView input(reinterpret_cast<const char*>(data), size);
  if (molan::isAcceptableClientName(input.substr(0, std::min<size_t>(input.size(), 210)), kOwnName)) {
    checkAcceptedName(input.substr(0, std::min<size_t>(input.size(), 210)));
  }
  const molan::Bytes prefix = molan::ReplyPrefix(molan::kDownloadReplyName);
  molan::DownloadGuard guard;
  uint64_t length = 0;
  for (;;) {
    const size_t at = input.find(kFrameBreak);
    const molan::Bytes reply = prefix + molan::Bytes(input.substr(0, at));
    switch (molan::downloadReplyKind(reply)) {
      case molan::DownloadReplyKind::Preparation: {
        const molan::Bytes name = molan::downloadFileName(reply);
        const int32_t announced = molan::downloadFileSize(reply);
        if (guard.begin(name, announced, kOwnName)) {
          checkAcceptedName(name);
          FUZZ_CHECK(announced >= 0 && guard.active() && guard.fileName() == name);
          length = 0;
        }
        break;
      }
      case molan::DownloadReplyKind::Chunk: {
        const molan::Bytes name = molan::downloadFileName(reply);
        const molan::Bytes chunk = molan::chunkBytes(reply, name);
        FUZZ_CHECK(chunk.size() <= reply.size() &&
                   reply.compare(reply.size() - chunk.size(), chunk.size(), chunk) == 0);
        if (guard.acceptChunk(name, molan::downloadFileSize(reply), length, chunk.size())) {
          FUZZ_CHECK(guard.active() && name == guard.fileName());
          length += chunk.size();
          FUZZ_CHECK(length <= static_cast<uint64_t>(guard.fileSize()));
        }
        break;
      }
      case molan::DownloadReplyKind::End:
        if (guard.acceptEnd(molan::downloadFileName(reply))) FUZZ_CHECK(guard.active());
        break;
      default:
        break;
    }
    if (at == molan::BytesView::npos) break;
    input.remove_prefix(at + kFrameBreak.size());
  }
  return 0;
}

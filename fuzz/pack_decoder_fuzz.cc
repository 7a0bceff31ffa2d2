// The pack decoder fed the same stream in random splits. The first bytes of
// the input choose the decoder's maximum and the chunk sizes; the rest is the
// stream. Whatever the splits, the decoder must give the bodies a one-pass
// reading of the stream gives, in order, and fail on the same header.
#include <fuzzer/FuzzedDataProvider.h>

#include <vector>

#include "fuzz/fuzz_check.h"
#include "netlib/pack_codec.h"

namespace {

struct Reading {
  std::vector<molan::Bytes> bodies;
  molan::PackError error = molan::PackError::kNone;
  bool midPack = false;
};

// The stream read whole, header by header.
Reading readWhole(molan::BytesView stream, size_t maxPackSize) {
  Reading r;
  size_t at = 0;
  while (stream.size() - at >= molan::kPackHeaderSize) {
    uint32_t word = 0;
    for (size_t i = 0; i < 4; ++i) word |= uint32_t{static_cast<unsigned char>(stream[at + i])} << (8 * i);
    const size_t length = word & 0x3FFFFF;
    if (word >> 22) return r.error = molan::PackError::kFlagSet, r;
    if (length == 0) return r.error = molan::PackError::kZeroLength, r;
    if (length > maxPackSize) return r.error = molan::PackError::kTooLong, r;
    if (stream.size() - at - 4 < length) return r.midPack = true, r;
    r.bodies.emplace_back(stream.substr(at + 4, length));
    at += 4 + length;
  }
  r.midPack = at < stream.size();
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const bool smallLimit = in.ConsumeBool();
  const size_t maxPackSize = smallLimit ? in.ConsumeIntegralInRange<size_t>(0, 300) : molan::kPackLengthLimit;
  const std::vector<uint8_t> splitSeeds = in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 16));
  const std::string stream = in.ConsumeRemainingBytesAsString();

  molan::PackDecoder decoder(maxPackSize);
  FUZZ_CHECK(decoder.maxPackSize() >= 1 && decoder.maxPackSize() <= molan::kPackLengthLimit);
  const Reading whole = readWhole(stream, decoder.maxPackSize());

  std::vector<molan::Bytes> bodies;
  size_t at = 0, k = 0;
  while (at < stream.size()) {
    // Chunk sizes cycle through the seeds: 1..256 bytes each, or the rest at once.
    const size_t chunk = splitSeeds.empty() ? stream.size() - at : size_t{splitSeeds[k++ % splitSeeds.size()]} + 1;
    const size_t take = std::min(chunk, stream.size() - at);
    const bool ok = decoder.feed(molan::BytesView(stream).substr(at, take));
    FUZZ_CHECK(ok == !decoder.failed());
    at += take;
    while (auto body = decoder.next()) {
      FUZZ_CHECK(!body->empty() && body->size() <= decoder.maxPackSize());
      bodies.push_back(std::move(*body));
    }
  }
  FUZZ_CHECK(bodies == whole.bodies);
  FUZZ_CHECK(decoder.error() == whole.error);
  FUZZ_CHECK(decoder.completed() == bodies.size());
  if (!decoder.failed()) FUZZ_CHECK(decoder.midPack() == whole.midPack);

  // Every body read back packs to the bytes it came from.
  size_t offset = 0;
  for (const auto& body : bodies) {
    const molan::Bytes pack = molan::encodePack(body);
    FUZZ_CHECK(pack.size() == body.size() + 4 && stream.compare(offset, pack.size(), pack) == 0);
    offset += pack.size();
  }
  return 0;
}

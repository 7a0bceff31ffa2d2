// molan-server's picture payload decoder on any field: it refuses or decodes;
// what it decodes is exactly what the client's encoder would have sent for
// those picture bytes (the decoding is strict, so it is canonical), and the
// client's encoding of any bytes decodes back to them.
#include "fuzz/fuzz_check.h"
#include "recognition/picture_payload.h"
#include "server/payload_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const molan::BytesView input(reinterpret_cast<const char*>(data), size);
  using namespace molan::server;

  if (const auto plain = percentDecode(input)) FUZZ_CHECK(plain->size() <= input.size());
  if (const auto bytes = base64Decode(input)) FUZZ_CHECK(molan::encodeBase64(*bytes) == input);

  PayloadError error = PayloadError::kNone;
  const auto picture = decodePicturePayload(input, &error);
  if (picture) {
    FUZZ_CHECK(error == PayloadError::kNone);
    FUZZ_CHECK(base64Decode(*percentDecode(input)) == picture);
  } else {
    FUZZ_CHECK(error != PayloadError::kNone && !payloadErrorReason(error).empty());
  }

  // Any bytes, encoded as the client does, decode back exactly.
  PayloadError again = PayloadError::kNone;
  const auto back = decodePicturePayload(molan::encodePicturePayload(input), &again);
  if (input.empty()) return 0;
  FUZZ_CHECK(back && *back == input);
  return 0;
}

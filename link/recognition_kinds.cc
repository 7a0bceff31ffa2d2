#include "link/recognition_kinds.h"

#include "link/frame.h"

namespace molan {

Bytes buildRecognitionRequest(RecognitionKind kind, BytesView payload) {
  return buildFrame(kindInfo(kind).command, {payload});
}

}  // namespace molan

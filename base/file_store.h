#pragma once
// Whole-file reads and replacements, behind a small interface so tests can
// inject failures. Paths are GBK text.
#include <optional>

#include "base/bytes.h"

namespace molan {

// What a read found: the file's bytes, no file at all, or a file that exists
// but could not be read (another program holds it open, a read error). A
// caller that rewrites a file must tell the last two apart: a file it could
// not read must not be replaced by what it knows of it.
enum class ReadOutcome { Read, Missing, Unreadable };
struct FileRead {
  ReadOutcome outcome = ReadOutcome::Missing;
  Bytes bytes;  // only for Read
};

class FileStore {
 public:
  virtual ~FileStore() = default;
  // Reads the whole file. On Win32 a file another program holds is tried
  // again for a moment before it counts as unreadable.
  virtual FileRead read(BytesView path) = 0;
  // The file's bytes; nullopt when it is missing or cannot be read.
  std::optional<Bytes> readFile(BytesView path) {
    FileRead r = read(path);
    if (r.outcome != ReadOutcome::Read) return std::nullopt;
    return std::move(r.bytes);
  }
  // Replaces the whole file through a temporary file beside it, so a crash
  // leaves either the old or the new content, never a mix.
  virtual bool replaceFile(BytesView path, BytesView bytes) = 0;
};

// The platform's file store (Win32 in the client, POSIX natively).
FileStore& platformFileStore();

}  // namespace molan

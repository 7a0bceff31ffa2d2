#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/file_store.h"

namespace molan {
namespace {

class PosixFileStore : public FileStore {
 public:
  FileRead read(BytesView path) override {
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) {
      std::error_code error;
      const bool there = std::filesystem::exists(std::string(path), error) || error;
      return {there ? ReadOutcome::Unreadable : ReadOutcome::Missing, {}};
    }
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return {ReadOutcome::Unreadable, {}};
    return {ReadOutcome::Read, std::move(bytes)};
  }
  bool replaceFile(BytesView path, BytesView bytes) override {
    const std::string target(path);
    const std::string temp = target + ".tmp";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      if (!out) return false;
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) {
        std::remove(temp.c_str());
        return false;
      }
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      std::remove(temp.c_str());
      return false;
    }
    return true;
  }
};

}  // namespace

FileStore& platformFileStore() {
  static PosixFileStore store;
  return store;
}

}  // namespace molan

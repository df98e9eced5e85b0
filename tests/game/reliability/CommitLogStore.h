#pragma once
// A store in front of the game's own that notes each write of the watched keys in a side file:
// "P key value" just before the write and "C key value" once the store reports it committed.
// Lines go out with one write(2) each on an O_APPEND descriptor, so they survive a SIGKILL of
// the process the moment they return; whoever reads the file after a kill knows the last state
// that was committed and the one that may have been on its way.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/ForwardingStore.h"

namespace dd::game {

class CommitLogStore final : public ForwardingStore {
 public:
  CommitLogStore(KeyValueStore& inner, const std::filesystem::path& logFile,
                 std::vector<std::string> watched)
      : ForwardingStore(inner), watched_(std::move(watched)) {
    fd_ = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  ~CommitLogStore() override {
    if (fd_ >= 0) ::close(fd_);
  }
  CommitLogStore(const CommitLogStore&) = delete;
  CommitLogStore& operator=(const CommitLogStore&) = delete;

  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

  bool SetInt(std::string_view key, std::int32_t value) override {
    const bool watched = Watched(key);
    if (watched) Note('P', key, value);
    const bool ok = inner_.SetInt(key, value);
    if (watched && ok) Note('C', key, value);
    return ok;
  }

 private:
  bool Watched(std::string_view key) const {
    for (const std::string& w : watched_)
      if (w == key) return true;
    return false;
  }
  void Note(char what, std::string_view key, std::int32_t value) {
    if (fd_ < 0) return;
    char line[128];
    const int n = std::snprintf(line, sizeof line, "%c %.*s %d\n", what,
                                static_cast<int>(key.size()), key.data(), value);
    if (n > 0) (void)!::write(fd_, line, static_cast<std::size_t>(n));
  }

  std::vector<std::string> watched_;
  int fd_ = -1;
};

}  // namespace dd::game

#pragma once
// Helpers shared by the service tests: a scratch data folder, a thread-safe recorder for
// callbacks that arrive on service threads, and a hub on the manual clock.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/services/ServiceHub.h"

namespace dd::test {

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("dd-services-" + std::to_string(rd()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name) << text;
  }

 private:
  std::filesystem::path path_;
};

// What callbacks saw, in arrival order, and on which threads.
class Recorder {
 public:
  void Add(std::string what) {
    {
      std::lock_guard lock(mutex_);
      events_.push_back(std::move(what));
      threads_.push_back(std::this_thread::get_id());
    }
    changed_.notify_all();
  }
  [[nodiscard]] std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  [[nodiscard]] std::size_t Size() const {
    std::lock_guard lock(mutex_);
    return events_.size();
  }
  // True when no callback ran on the calling thread (the test's main thread).
  [[nodiscard]] bool NoneOnThisThread() const {
    std::lock_guard lock(mutex_);
    for (auto id : threads_) {
      if (id == std::this_thread::get_id()) return false;
    }
    return true;
  }
  // For real-clock tests: waits until `count` callbacks arrived (false after `timeout`).
  bool WaitFor(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
    threads_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

// Settings for deterministic tests: manual clock, fixed one-second loads, instant presenter
// timing left at half a second.
inline ServicesConfig ManualConfig() {
  ServicesConfig c;
  c.clock = SimClock::Mode::Manual;
  for (AdKind k : kAllAdKinds) {
    c.primary.formats[Index(k)].latencyMin = c.primary.formats[Index(k)].latencyMax = 1.0;
    c.secondary.formats[Index(k)].latencyMin = c.secondary.formats[Index(k)].latencyMax = 1.0;
  }
  c.primary.initSeconds = 1.0;
  c.secondary.initSeconds = 1.0;
  c.displaySeconds = 0.5;
  c.browser.launch = BrowserLaunch::Never;
  return c;
}

}  // namespace dd::test

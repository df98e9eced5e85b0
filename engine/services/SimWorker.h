#pragma once
// The thread of one simulated service: runs posted tasks when their simulated time comes, one
// at a time, so every callback of that service arrives on this thread and never on the caller's.
// Stop() drops what has not run yet and joins; after it no task of this worker ever runs.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace dd {

class SimClock;

class SimWorker {
 public:
  SimWorker(std::string name, SimClock& clock);
  ~SimWorker();
  SimWorker(const SimWorker&) = delete;
  SimWorker& operator=(const SimWorker&) = delete;

  // Runs `task` on this worker `delaySeconds` of simulated time from now (0 = as soon as it can).
  // Tasks due at the same time run in the order they were posted. Ignored once stopped.
  void Post(double delaySeconds, std::function<void()> task);

  // Drops pending tasks, waits for a running one and joins. Idempotent; must not be called from
  // this worker's own thread.
  void Stop();

  [[nodiscard]] bool IsWorkerThread() const;
  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] SimClock& Clock() const { return clock_; }

  // For SimClock::Advance in manual mode: the earliest due time, and running everything due by
  // `upTo` (returns when it has run, including tasks those tasks posted for the same time).
  [[nodiscard]] std::optional<double> NextDue() const;
  void RunDue(double upTo);

 private:
  struct Task {
    double due;
    std::uint64_t seq;
    std::function<void()> fn;
  };
  struct Later {
    bool operator()(const Task& a, const Task& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };

  void Loop();
  [[nodiscard]] bool HasDueLocked() const;

  const std::string name_;
  SimClock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  std::priority_queue<Task, std::vector<Task>, Later> queue_;
  std::uint64_t nextSeq_ = 0;
  double granted_ = -1.0;  // manual mode: tasks due by this time may run
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::thread::id threadId_;
};

}  // namespace dd

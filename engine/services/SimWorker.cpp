#include "engine/services/SimWorker.h"

#include <pthread.h>

#include <exception>

#include "engine/core/Log.h"
#include "engine/services/SimClock.h"

namespace dd {

SimWorker::SimWorker(std::string name, SimClock& clock) : name_(std::move(name)), clock_(clock) {
  thread_ = std::thread([this] { Loop(); });
  {
    std::lock_guard lock(mutex_);
    threadId_ = thread_.get_id();
  }
  // Linux limits thread names to 15 characters; the name only helps a debugger.
  pthread_setname_np(thread_.native_handle(), name_.substr(0, 15).c_str());
  clock_.Attach(this);
}

SimWorker::~SimWorker() { Stop(); }

void SimWorker::Post(double delaySeconds, std::function<void()> task) {
  const double due = clock_.Now() + (delaySeconds > 0.0 ? delaySeconds : 0.0);
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.push(Task{due, nextSeq_++, std::move(task)});
  }
  wake_.notify_all();
}

void SimWorker::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    DD_ASSERT(std::this_thread::get_id() != threadId_, "a service worker cannot stop itself");
    stopping_ = true;
    queue_ = {};
  }
  // Wake an Advance waiting on this worker before asking for the clock's lock it holds.
  wake_.notify_all();
  settled_.notify_all();
  clock_.Detach(this);
  if (thread_.joinable()) thread_.join();
}

bool SimWorker::IsWorkerThread() const {
  std::lock_guard lock(mutex_);
  return std::this_thread::get_id() == threadId_;
}

std::optional<double> SimWorker::NextDue() const {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) return std::nullopt;
  return queue_.top().due;
}

void SimWorker::RunDue(double upTo) {
  std::unique_lock lock(mutex_);
  granted_ = upTo;
  wake_.notify_all();
  settled_.wait(lock, [&] { return stopping_ || (!running_ && !HasDueLocked()); });
  // Nothing runs on its own between advances, not even a task posted for exactly this time.
  granted_ = -1.0;
}

bool SimWorker::HasDueLocked() const {
  if (queue_.empty()) return false;
  const double due = queue_.top().due;
  if (clock_.GetMode() == SimClock::Mode::Manual) return due <= granted_;
  return std::chrono::steady_clock::now() >= clock_.ToSteady(due);
}

void SimWorker::Loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!HasDueLocked()) {
      settled_.notify_all();
      if (queue_.empty() || clock_.GetMode() == SimClock::Mode::Manual) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, clock_.ToSteady(queue_.top().due));
      }
      continue;
    }
    // priority_queue::top is const; the task is moved out through a copy of its function.
    std::function<void()> fn = std::move(const_cast<Task&>(queue_.top()).fn);
    queue_.pop();
    running_ = true;
    lock.unlock();
    try {
      fn();
    } catch (const std::exception& e) {
      LogError("service thread '{}': a callback threw: {}", name_, e.what());
    } catch (...) {
      LogError("service thread '{}': a callback threw an unknown exception", name_);
    }
    fn = nullptr;  // what the task captured is released on this thread, outside the lock
    lock.lock();
    running_ = false;
  }
  settled_.notify_all();
}

}  // namespace dd

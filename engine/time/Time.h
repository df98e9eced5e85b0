#pragma once
#include <chrono>
#include <cstdint>

namespace dd {

// The world's clocks. Gameplay runs on scaled time; the advert layer's waits and unscaled tweens
// on unscaled time. Inside a physics step `DeltaTime()` answers the fixed step.
struct Time {
  float deltaTime = 0.0f;          // scaled duration of the current frame
  float unscaledDeltaTime = 0.0f;  // real duration of the current frame
  float fixedDeltaTime = 0.02f;    // physics step
  float timeScale = 1.0f;
  float maximumDeltaTime = 1.0f / 3.0f;  // a stalled frame never simulates more than this
  double time = 0.0;                // scaled seconds since start
  double unscaledTime = 0.0;        // real seconds since start
  double fixedTime = 0.0;           // time of the last physics step
  std::uint64_t frameCount = 0;
  bool inFixedStep = false;

  [[nodiscard]] float DeltaTime() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

// Where frame durations come from: fixed for headless runs, the wall clock for the window.
class FrameClock {
 public:
  virtual ~FrameClock() = default;
  // Seconds since the previous call (the first call answers the nominal frame time).
  virtual float NextFrameTime() = 0;
};

class HeadlessClock final : public FrameClock {
 public:
  explicit HeadlessClock(float frameTime = 1.0f / 60.0f) : frameTime_(frameTime) {}
  float NextFrameTime() override { return frameTime_; }
  void SetFrameTime(float s) { frameTime_ = s; }

 private:
  float frameTime_;
};

class RealClock final : public FrameClock {
 public:
  float NextFrameTime() override {
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
      started_ = true;
      last_ = now;
      return 1.0f / 60.0f;
    }
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt;
  }

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace dd

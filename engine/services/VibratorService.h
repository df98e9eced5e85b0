#pragma once
// The device's vibrator. Main thread.
namespace dd {

class VibratorService {
 public:
  virtual ~VibratorService() = default;
  virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace dd

#pragma once
// The simulated Wi-Fi picker: records that it was asked for (device.jsonl) and counts the asks.
#include <atomic>

#include "engine/services/WifiPickerService.h"

namespace dd {

class ServiceLog;

class WifiPickerSim final : public WifiPickerService {
 public:
  explicit WifiPickerSim(ServiceLog& log) : log_(log) {}
  void OpenPicker() override;
  [[nodiscard]] int Count() const { return count_.load(); }

 private:
  ServiceLog& log_;
  std::atomic<int> count_{0};
};

}  // namespace dd

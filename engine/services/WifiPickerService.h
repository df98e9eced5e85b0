#pragma once
// The system's Wi-Fi network picker. Main thread.
namespace dd {

class WifiPickerService {
 public:
  virtual ~WifiPickerService() = default;
  virtual void OpenPicker() = 0;
};

}  // namespace dd

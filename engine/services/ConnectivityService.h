#pragma once
// Whether the device can reach the internet, as the device's reachability reports it.
namespace dd {

class ConnectivityService {
 public:
  virtual ~ConnectivityService() = default;
  // Any thread.
  [[nodiscard]] virtual bool IsOnline() const = 0;
};

}  // namespace dd

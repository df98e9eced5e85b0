#pragma once
// The system browser. Main thread.
#include <string_view>

namespace dd {

class BrowserService {
 public:
  virtual ~BrowserService() = default;
  // True when the address was accepted; a malformed or unsafe one is refused with a warning.
  virtual bool OpenUrl(std::string_view url) = 0;
};

}  // namespace dd

#pragma once
#include <stdexcept>

namespace dd {

// Raised by the platform bridge: a class or method the platform does not have, arguments of the
// wrong kinds, or a failure inside the platform's own code. The caller decides what to do.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace dd

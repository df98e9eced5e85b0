#pragma once
#include <string_view>

namespace dd::game {

// The system toast over the current screen.
class MobileToast {
 public:
  MobileToast() = delete;
  static void Show(std::string_view message, bool isLong);
};

}  // namespace dd::game

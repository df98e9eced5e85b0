#pragma once
// The system toast: a short text shown over the game for a moment. Main thread.
#include <string_view>

namespace dd {

enum class ToastLength { Short, Long };

class ToastService {
 public:
  virtual ~ToastService() = default;
  virtual void Show(std::string_view text, ToastLength length) = 0;
};

}  // namespace dd

#pragma once
// Looks at the connection every two seconds of real time and says when it changed. The first
// look comes three seconds in.
#include <functional>

#include "engine/scene/Component.h"

namespace dd::game {

class CheckInternetOverTime : public Component {
  DD_COMPONENT(CheckInternetOverTime)
 public:
  static constexpr float kInterval = 2.0f;

  std::function<void(bool)> statusChanged;
  float timer = -1.0f;
  bool status = true;  // online, as last seen

  void Fields(FieldVisitor& f) override;
  void Update() override;

  void SetCallback(std::function<void(bool)> onStatusChange) {
    statusChanged = std::move(onStatusChange);
  }
};

}  // namespace dd::game

#pragma once
// The loading scene's guard against an app-open advert popping up under a player who has
// already started touching the screen: the first touch after the first second switches the
// advert layer's show-on-load off, once per run of the application.
#include "engine/scene/Component.h"

namespace dd::game {

class AvoidAppOpen : public Component {
  DD_COMPONENT(AvoidAppOpen)
 public:
  static constexpr float kGrace = 1.0f;  // seconds of real time before a touch counts

  // Set until the guard has fired in this run of the application.
  static inline bool flag = true;
  float timer = 0.0f;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;
  void Update() override;
};

}  // namespace dd::game

#pragma once
// Shows named particle effects on request, keeping one reusable instance per table entry: a
// second star burst restarts the first one's instance instead of making another. One particle
// manager lives for the whole run; later copies remove themselves.
#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "game/feedback/ParticleClass.h"

namespace dd {
class Transform;
class ValidatorReport;
}  // namespace dd

namespace dd::game {

class ParticleManager : public Component {
  DD_COMPONENT(ParticleManager)
 public:
  static inline ParticleManager* Instance = nullptr;
  // Seconds a one-shot instance stays active after its system's duration.
  static constexpr float kLinger = 2.0f;

  std::vector<ParticleClass> particleData;

  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnDestroy() override;

  // Plays the effect of `type` and answers its instance, or null when the table has no entry
  // for it. A zero `Pos` or `rot` leaves the instance where it is; `parent` (when given) takes
  // the instance along, keeping its world placement. With `canSpawnMultiple` a new instance is
  // made and the earlier one plays on untouched. A one-shot is deactivated (not destroyed)
  // `kLinger` seconds after its system's duration.
  SceneObject* spawnParticles(ParticleType type, const Vec3& Pos, const Vec3& rot,
                              Transform* parent, bool loop, bool canSpawnMultiple);
  // Waits `t` seconds of scaled time, then calls `Callback`.
  void Delay(std::function<void()> Callback, float t) { DelayedCall(std::move(Callback), t); }

  // Every entry must name an existing template, for the content validator.
  static void Validate(Component& component, dd::ValidatorReport& report);

 private:
  SceneObject* InstanceOf(ParticleClass& entry);
};

}  // namespace dd::game

/*
 * Shows particle effects by type, reusing one instance per table entry unless the caller asks for
 * a separate copy. spawnParticles finds the entry, gets its instance from InstanceOf, places and
 * plays it, and hides a non-looping one by timer. One manager is kept across level loads as
 * Instance, and a later duplicate destroys itself.
 */
#include "game/feedback/ParticleManager.h"

#include <string>

#include "engine/content/ComponentValidators.h"
#include "engine/content/Instantiate.h"
#include "engine/content/ResourceLibrary.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::game {

namespace {

// Compares the squared length, so vectors shorter than 0.00001 count as zero.
bool IsZero(const Vec3& v) { return glm::dot(v, v) < 1e-10f; }

}  // namespace

void ParticleManager::Fields(FieldVisitor& f) { f("particleData", particleData); }

void ParticleManager::OnCreate() {
  // A duplicate leaves before touching Instance, and the check in OnDestroy keeps its destruction
  // from clearing the survivor's registration.
  if (Instance && Instance != this && Instance->IsAlive()) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void ParticleManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

SceneObject* ParticleManager::InstanceOf(ParticleClass& entry) {
  if (entry.particleHolder) return entry.particleHolder.get();
  SceneObject* made = Instantiate(world(), entry.Particle, &gameObject());
  if (!made)
    LogWarn("ParticleManager: particleData entry {} names no template at '{}'; nothing is shown",
            EnumName(entry.Type), entry.Particle);
  // A failed load leaves the holder empty, so the next request tries again and warns again.
  entry.particleHolder = made;
  return made;
}

SceneObject* ParticleManager::spawnParticles(ParticleType type, const Vec3& Pos, const Vec3& rot,
                                             Transform* parent, bool loop, bool canSpawnMultiple) {
  ParticleClass* entry = nullptr;
  // The first entry of a type wins; a second one with the same type is never reached.
  for (ParticleClass& e : particleData) {
    if (e.Type == type) {
      entry = &e;
      break;
    }
  }
  if (!entry) return nullptr;
  // The old instance is only forgotten: it plays out where it is and is never reused.
  if (canSpawnMultiple) entry->particleHolder.Reset();
  SceneObject* instance = InstanceOf(*entry);
  if (!instance) return nullptr;

  Transform& t = instance->transform();
  // The parent comes first so that the position and angles are applied last. A zero vector or null
  // parent means "leave as is": a reused instance then keeps its previous placement, and zero
  // cannot be used to ask for the origin.
  if (parent) t.SetParent(parent, true);
  if (!IsZero(Pos)) t.SetPosition(Pos);
  if (!IsZero(rot)) t.SetEulerAngles(rot);

  // A reused instance may have been hidden by its earlier timer, so it is activated before it
  // plays.
  instance->SetActive(true);
  float duration = 0.0f;
  if (auto* system = instance->GetComponentInChildren<ParticleSystem>(true)) {
    system->Play();
    system->looping = loop;
    duration = system->duration;
  } else {
    LogWarn("ParticleManager: the effect '{}' has no particle system", entry->Particle);
  }
  // A looping effect gets no timer; the caller can stop it through the returned object. Without a
  // particle system duration stays 0 and the object is hidden after kLinger alone.
  if (!loop) {
    // The timer belongs to this play only by time: a replay within the window is hidden when
    // the earlier play's timer runs out, as the table's single instance implies.
    Ref<SceneObject> shown(instance);
    Delay(
        [shown] {
          if (shown) shown->SetActive(false);
        },
        duration + kLinger);
  }
  return instance;
}

void ParticleManager::Validate(Component& component, ValidatorReport& report) {
  auto& m = static_cast<ParticleManager&>(component);
  // The index goes into the field name, so a bad third entry is reported as
  // particleData[2].Particle.
  for (std::size_t i = 0; i < m.particleData.size(); ++i) {
    const ParticleClass& e = m.particleData[i];
    if (!ResourceLibrary::Global().Exists(e.Particle))
      report.Error("particleData[" + std::to_string(i) + "].Particle",
                   "no effect template at '" + e.Particle + "'");
  }
}

}  // namespace dd::game

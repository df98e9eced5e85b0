/*
 * Keeps the lists a frame is drawn from and drives the camera once per frame. Renderers and
 * particle systems sit in unordered lists with constant-time removal, cameras in a list inserted
 * by depth. Camera set-ups form a stack in activation order: Activate and Deactivate change it and
 * start a take-over, which ApplyCameraSetup later carries out on the camera. The lists hold raw
 * pointers, so a member must be removed before it dies; set-ups are held by Ref, and dead ones are
 * skipped.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneObject.h"

namespace dd {
namespace {

// Swap-remove lists whose members remember their place in them (`slot`, a member pointer named
// by the RenderWorld, which may see it).
template <class T>
void AddSlotted(std::vector<T*>& list, T& item, int T::*slot) {
  // A slot of -1 means "not listed", so adding an item twice changes nothing.
  if (item.*slot >= 0) return;
  item.*slot = static_cast<int>(list.size());
  list.push_back(&item);
}

template <class T>
void RemoveSlotted(std::vector<T*>& list, T& item, int T::*slot) {
  if (item.*slot < 0) return;
  const auto s = static_cast<std::size_t>(item.*slot);
  DD_ASSERT(s < list.size() && list[s] == &item, "render list slot out of step");
  // The last item fills the hole: removing B from [A, B, C] leaves [A, C] with C's slot now 1. The
  // -1 must be written last, because `item` may itself be the last one and then both writes hit
  // the same field.
  T* last = list.back();
  list[s] = last;
  last->*slot = item.*slot;
  list.pop_back();
  item.*slot = -1;
}

// Smoothstep, flat at both ends: 0.25 gives 0.0625 * 2.5 = 0.15625.
float EaseInOut(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

RenderWorld& RenderWorld::Install(World& world) {
  if (RenderWorld* rw = world.GetSystem<RenderWorld>()) return *rw;
  return world.AddSystem<RenderWorld>(world);
}

RenderWorld& RenderWorld::Of(World& world) {
  RenderWorld* rw = world.GetSystem<RenderWorld>();
  DD_ASSERT(rw, "the world has no RenderWorld: call dd::InstallRenderSystems(world) when making it");
  return *rw;
}

// A null result is not kept: the lookup repeats until a Device is found, so one added after this
// system still takes over the screen.
const Device* RenderWorld::device() const {
  // Systems are never removed, so a Device once found stays.
  if (!device_) device_ = world_.GetSystem<Device>();
  return device_;
}

int RenderWorld::screenWidth() const {
  const Device* d = device();
  return d ? d->screenWidth() : screenWidth_;
}

int RenderWorld::screenHeight() const {
  const Device* d = device();
  return d ? d->screenHeight() : screenHeight_;
}

std::uint32_t RenderWorld::screenVersion() const {
  const Device* d = device();
  // Summing the two counters lets a change of either one show in the result.
  return d ? screenVersion_ + d->screenVersion() : screenVersion_;
}

void RenderWorld::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    LogWarn("screen size {}x{} ignored; keeping {}x{}", width, height, screenWidth_, screenHeight_);
    return;
  }
  if (width == screenWidth_ && height == screenHeight_) return;
  screenWidth_ = width;
  screenHeight_ = height;
  ++screenVersion_;
}

void RenderWorld::Add(Renderer& r) { AddSlotted(renderers_, r, &Renderer::listSlot_); }
void RenderWorld::Remove(Renderer& r) { RemoveSlotted(renderers_, r, &Renderer::listSlot_); }
void RenderWorld::Add(ParticleSystem& p) { AddSlotted(particles_, p, &ParticleSystem::listSlot_); }
void RenderWorld::Remove(ParticleSystem& p) { RemoveSlotted(particles_, p, &ParticleSystem::listSlot_); }

void RenderWorld::Add(Camera& c) {
  if (c.listSlot_ >= 0) return;
  // Only a "listed" flag here, not an index: insertions shift the cameras, so Remove searches for
  // the pointer.
  c.listSlot_ = 0;
  // Stable by depth: among equal depths the camera enabled first draws first.
  auto it = std::upper_bound(cameras_.begin(), cameras_.end(), c.depth,
                             [](float d, const Camera* x) { return d < x->depth; });
  cameras_.insert(it, &c);
}

void RenderWorld::Remove(Camera& c) {
  if (c.listSlot_ < 0) return;
  c.listSlot_ = -1;
  cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), &c), cameras_.end());
}

Camera* RenderWorld::mainCamera() const {
  for (Camera* c : cameras_)
    if (c->gameObject().CompareTag("MainCamera")) return c;
  return nullptr;
}

CameraSetup* RenderWorld::activeSetup() const {
  for (auto it = setups_.rbegin(); it != setups_.rend(); ++it)
    if (CameraSetup* s = it->get(); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

void RenderWorld::Activate(CameraSetup& s) {
  // Asked before the list changes, since afterwards `s` itself could be the answer.
  const bool hadOther = activeSetup() != nullptr;
  // Taking out an older entry first keeps each set-up in the list once: activating A in [A, B]
  // gives [B, A]. Dead references go in the same pass.
  setups_.erase(std::remove_if(setups_.begin(), setups_.end(),
                               [&](const Ref<CameraSetup>& r) { return !r || r.get() == &s; }),
                setups_.end());
  setups_.emplace_back(&s);
  StartTakeOver(hadOther);
}

void RenderWorld::Deactivate(CameraSetup& s) {
  // It was live if no set-up activated after it is still active.
  bool wasLive = false;
  for (auto it = setups_.rbegin(); it != setups_.rend(); ++it) {
    const CameraSetup* x = it->get();
    // Identity is tested before the active state, so the result does not depend on whether `s`
    // still reads as active. In [A, B, C] with C inactive, deactivating B finds it live and A
    // takes over.
    if (x == &s) {
      wasLive = true;
      break;
    }
    if (x && x->isActiveAndEnabled()) break;
  }
  setups_.erase(std::remove_if(setups_.begin(), setups_.end(),
                               [&](const Ref<CameraSetup>& r) { return !r || r.get() == &s; }),
                setups_.end());
  if (wasLive && activeSetup()) StartTakeOver(true);
}

// Only arms the blend; the camera is not touched until ApplyCameraSetup. A take-over during a
// blend starts from the half-way pose the camera has then. A zero duration makes the next applied
// frame cut straight to the target.
void RenderWorld::StartTakeOver(bool blend) {
  const CameraSetup* s = activeSetup();
  blendElapsed_ = 0.0f;
  blendDuration_ = (blend && s) ? std::max(0.0f, s->blendTime) : 0.0f;
  captureFrom_ = blendDuration_ > 0;
}

void RenderWorld::ApplyCameraSetup(float dt) {
  CameraSetup* s = activeSetup();
  if (!s) return;
  // With no camera to drive, the function returns before the capture, so a pending blend waits
  // instead of running out unseen.
  Camera* cam = s->camera ? s->camera.get() : mainCamera();
  if (!cam) return;
  Transform& t = cam->transform();
  if (captureFrom_) {
    // The pose the camera had when the take-over began, read on its first applied frame.
    blendFrom_ = {t.position(), t.rotation()};
    blendFromFov_ = cam->fieldOfView;
    captureFrom_ = false;
  }
  const CameraSetup::Pose target = s->ViewPose();
  if (blending()) {
    // With a blend time of 0.5 and dt 0.1, the first frame has t = 0.2 and k = 0.104. A step past
    // the end is clamped to k = 1, so the last blended frame lands on the target.
    blendElapsed_ += dt;
    const float k = EaseInOut(blendElapsed_ / blendDuration_);
    t.SetPositionAndRotation(blendFrom_.position + (target.position - blendFrom_.position) * k,
                             Slerp(blendFrom_.rotation, target.rotation, k));
    // A set-up field of view of 0 or less leaves the camera's own value alone.
    if (s->fieldOfView > 0) cam->fieldOfView = blendFromFov_ + (s->fieldOfView - blendFromFov_) * k;
    return;
  }
  t.SetPositionAndRotation(target.position, target.rotation);
  if (s->fieldOfView > 0) cam->fieldOfView = s->fieldOfView;
}

void RenderWorld::OnLabels() {
  const float dt = world_.time().deltaTime;
  // The size is read again on each pass, so the index stays in range if the list changes
  // meanwhile.
  for (std::size_t i = 0; i < particles_.size(); ++i) particles_[i]->Advance(dt);
  ApplyCameraSetup(dt);
}

}  // namespace dd

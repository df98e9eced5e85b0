/*
 * Works out where a set-up wants its camera; the RenderWorld is told when one is enabled or
 * disabled and keeps which one is active.
 */
#include "engine/render/CameraSetup.h"

#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd {

void CameraSetup::Fields(FieldVisitor& f) {
  f("Follow", Follow);
  f("LookAt", LookAt);
  f("offset", offset);
  f("blendTime", blendTime);
  f("fieldOfView", fieldOfView);
  f("camera", camera);
}

void CameraSetup::OnEnable() { RenderWorld::Of(world()).Activate(*this); }

void CameraSetup::OnDisable() {
  // GetSystem may give null, and then there is nothing to deactivate from.
  if (RenderWorld* rw = world().GetSystem<RenderWorld>()) rw->Deactivate(*this);
}

CameraSetup::Pose CameraSetup::ViewPose() const {
  Pose p;
  if (Follow)
    p.position = Follow->transform().position() + offset;
  else
    p.position = transform().position() + transform().rotation() * offset;
  if (LookAt) {
    const Vec3 dir = LookAt->transform().position() - p.position;
    // A target within 1e-6 of the view position gives no usable direction, so the object's own
    // rotation stands in.
    p.rotation = glm::length(dir) > 1e-6f ? LookRotation(dir) : transform().rotation();
  } else {
    p.rotation = transform().rotation();
  }
  return p;
}

bool CameraSetup::IsLive() const {
  const RenderWorld* rw = world().GetSystem<RenderWorld>();
  return rw && rw->activeSetup() == this;
}

}  // namespace dd

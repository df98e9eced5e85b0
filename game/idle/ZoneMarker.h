#pragma once
// Keeps an interface element (an unlock zone's bar and price) over a point of the world on
// screen, as if it stood in the scene: each frame the point is seen through the camera and the
// element is moved there on its canvas.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class Camera;
}

namespace dd::game {

class ZoneMarker : public Component {
  DD_COMPONENT(ZoneMarker)
 public:
  // The object marked, and where above it the element sits (world units).
  Ref<SceneObject> Target;
  Vec3 Offset{0, 0, 0};
  // The camera the point is seen through; the main camera when unset.
  Ref<Camera> Cam;

  void Fields(FieldVisitor& f) override;
  // Camera set-ups move the camera in the label phase, just before this runs: placing the
  // element here keeps it on its point while the view follows the walker.
  void DrawLabels() override;
};

}  // namespace dd::game

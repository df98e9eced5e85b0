#pragma once
#include "engine/core/Math.h"

namespace dd {

class Collider;
class Rigidbody;

// What a ray struck. The pointers stay valid until the end of the frame.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body the struck collider moves with, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0.0f;
};

// Whether a query sees trigger volumes.
enum class QueryTriggers { Ignore, Collide };

}  // namespace dd

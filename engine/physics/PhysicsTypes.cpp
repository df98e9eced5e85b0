/*
 * Fills a type registry with the physics components. The box, sphere and capsule name Collider,
 * registered before them, as their base; Rigidbody names none.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

void RegisterPhysicsTypes(TypeRegistry& registry) {
  registry.Register<Collider>();
  registry.Register<BoxCollider>().bases = {Collider::kTypeName};
  registry.Register<SphereCollider>().bases = {Collider::kTypeName};
  registry.Register<CapsuleCollider>().bases = {Collider::kTypeName};
  registry.Register<Rigidbody>();
}

}  // namespace dd

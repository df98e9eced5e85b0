#pragma once
namespace dd {

class TypeRegistry;

// Registers the physics component types with content: Collider (the base that references name),
// BoxCollider, SphereCollider, CapsuleCollider and Rigidbody.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace dd

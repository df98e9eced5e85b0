#pragma once
namespace dd {

class TypeRegistry;
class World;

// Registers every interface component type with its fields.
void RegisterUiTypes(TypeRegistry& registry);
// Installs the interface systems (and the render and input systems they stand on, ahead of them,
// when missing) in a new world: the UiSystem, the EventSystem and the ImmediateLabels.
void InstallUiSystems(World& world);

}  // namespace dd

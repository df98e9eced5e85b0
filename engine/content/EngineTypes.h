#pragma once
// Registers the component and asset types of every engine module with content.

namespace dd {

class TypeRegistry;

// Calls the register function of each engine module; safe to call more than once.
void RegisterEngineTypes(TypeRegistry& registry);
void RegisterEngineTypes();  // into TypeRegistry::Global()

}  // namespace dd

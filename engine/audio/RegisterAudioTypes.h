#pragma once
namespace dd {

class TypeRegistry;

// Registers the audio component types with their fields and the loader of clips by recipe path.
void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace dd

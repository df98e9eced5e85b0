/*
 * Registers AudioSource in the registry it is given; the clip loader's registration takes no
 * registry.
 */
#include "engine/audio/RegisterAudioTypes.h"

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"

namespace dd {

void RegisterAudioTypes(TypeRegistry& registry) {
  registry.Register<AudioSource>();
  AudioLibrary::RegisterLoader();
}

}  // namespace dd

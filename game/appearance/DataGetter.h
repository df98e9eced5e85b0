#pragma once
// Authoring tool on a character root: collects the bone getters of its skinned items, captures
// their bones, gives each item its setter, and replaces broken renderers. `dolldash-content`
// runs these on a character template.
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class SkinnedMeshGetter;

class DataGetter : public Component {
  DD_COMPONENT(DataGetter)
 public:
  std::vector<Ref<SkinnedMeshGetter>> AllGetters;

  void Fields(FieldVisitor& f) override;

  // AllGetters = every getter on this object and below; inactive objects are skipped unless
  // `includeInactive` (catalogue items are normally hidden).
  void GetAllComponnents(bool includeInactive = false);
  // Captures the bones of every getter's renderer.
  void GetAllData();
  // Gives every getter's object a SkinnedMeshSetter (one already there is kept).
  void AddSetter();
  // Gives every getter's object a fresh skinned renderer state: its mesh and materials stay, its
  // bones and property blocks go (an object without a renderer gets a new one).
  void ResetRenderer();
};

}  // namespace dd::game

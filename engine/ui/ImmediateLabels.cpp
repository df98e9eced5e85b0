/*
 * Keeps one label list per world and fills it by overwriting the entries of earlier frames, so
 * count_, not the vector's size, tells how many labels are live.
 */
#include "engine/ui/ImmediateLabels.h"

#include "engine/core/Log.h"

namespace dd {

ImmediateLabels& ImmediateLabels::Install(World& world) {
  if (ImmediateLabels* l = world.GetSystem<ImmediateLabels>()) return *l;
  return world.AddSystem<ImmediateLabels>();
}

ImmediateLabels& ImmediateLabels::Of(World& world) {
  ImmediateLabels* l = world.GetSystem<ImmediateLabels>();
  DD_ASSERT(l, "the world has no ImmediateLabels: call dd::InstallUiSystems(world) when making it");
  return *l;
}

void ImmediateLabels::Label(const Rect& rect, std::string_view text, const LabelStyle& style) {
  // Grow only when no old entry is left to overwrite; a reused entry keeps its string's storage.
  if (count_ == labels_.size()) labels_.emplace_back();
  ImmediateLabel& l = labels_[count_++];
  l.rect = rect;
  l.text.assign(text.data(), text.size());
  l.style = style;
}

}  // namespace dd

#pragma once
// One customisation list: its options, and the one highlighted as chosen.
#include <vector>

#include "engine/scene/Component.h"

namespace dd::game {

class DollBoxOption;

class ItemListUpdate : public Component {
  DD_COMPONENT(ItemListUpdate)
 public:
  std::vector<Ref<DollBoxOption>> AllBtns;
  Ref<DollBoxOption> SelectedBtn;

  void Fields(FieldVisitor& f) override;
  void OnFirstFrame() override;

  // Highlights `btn` alone.
  void UpdateSelected(DollBoxOption* btn);
  void ResetBtns();
  void HighlightBtn();
};

}  // namespace dd::game

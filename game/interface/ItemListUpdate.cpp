/*
 * Moves the highlight of a customisation list: each option learns its list on the first frame, and
 * choosing one resets them all before lighting the new one.
 */
#include "game/interface/ItemListUpdate.h"

#include "engine/scene/SceneObject.h"
#include "game/interface/DollBoxOption.h"

namespace dd::game {

void ItemListUpdate::Fields(FieldVisitor& f) {
  f("AllBtns", AllBtns);
  f("SelectedBtn", SelectedBtn);
}

void ItemListUpdate::OnFirstFrame() {
  for (const Ref<DollBoxOption>& option : AllBtns)
    if (option) option->BtnHightligher = this;
}

void ItemListUpdate::UpdateSelected(DollBoxOption* btn) {
  // Must come first, since it also resets `btn` when that is in the list.
  ResetBtns();
  SelectedBtn = btn;
  btn->HighlightBtn();
}

void ItemListUpdate::ResetBtns() {
  for (const Ref<DollBoxOption>& option : AllBtns)
    if (option) option->ResetBtn();
}

// Lights the remembered choice again, for instance after ResetBtns.
void ItemListUpdate::HighlightBtn() {
  if (SelectedBtn) SelectedBtn->HighlightBtn();
}

}  // namespace dd::game

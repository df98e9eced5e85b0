#pragma once
// The cart a character pushes on item levels: three slots, each showing the latest of the items
// that belong to it, and a pull line from the character's hand to the cart. Items 0-3 go to the
// first slot, 4-7 to the second, 8 and above to the third; the ending reads what the cart holds.
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace dd {
class LineRenderer;
class Transform;
}  // namespace dd

namespace dd::game {

class CartLine : public Component {
  DD_COMPONENT(CartLine)
 public:
  static constexpr int kSlots = 3;
  static constexpr int kItemsPerSlot = 4;  // the first two slots; the third takes the rest
  static constexpr float kFlyIn = 0.5f;    // seconds

  Ref<LineRenderer> line;
  Ref<SceneObject> Hand;
  Ref<SceneObject> CartPoint;
  bool AllowLineRend = false;
  std::vector<Ref<SceneObject>> Slot_1;
  std::vector<Ref<SceneObject>> Slot_2;
  std::vector<Ref<SceneObject>> Slot_3;
  // One entry per slot: the model shown there (none until filled) and the item index it holds.
  std::vector<Ref<SceneObject>> CollectedItems = std::vector<Ref<SceneObject>>(kSlots);
  std::vector<int> CollectedItemsIndex = std::vector<int>(kSlots, 0);
  Vec3 initialPos{0, 0, 0};
  Vec3 initialScale{1, 1, 1};
  Vec3 initialRot{0, 0, 0};

  void Fields(FieldVisitor& f) override;
  void OnCreate() override;
  void Update() override;

  // Puts item `index` (zero-based) into its slot, flying its model in from the pickup `item`.
  // An index no slot model exists for is warned about and changes nothing.
  void CollectItem(int index, Transform& item);

 private:
  [[nodiscard]] std::vector<Ref<SceneObject>>& SlotModels(int slot);
};

}  // namespace dd::game

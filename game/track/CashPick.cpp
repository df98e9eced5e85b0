#include "game/track/CashPick.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameConstants.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/interface/CoinsGenerator.h"
#include "game/interface/UIManager.h"

namespace dd::game {

void CashPick::OnTriggerBegin(Collider& other) {
  if (!other.gameObject().CompareTag(GameConstants::Tag_Player)) return;
  GameData::AddCoins(value);
  GameData::Temp_Coins += value;

  GameManager& gm = *GameManager::Instance;
  CoinsGenerator& cash = *gm.UI->CashOnCanvas;
  Transform& place = cash.transform();
  const Vec3 screen = gm.MainCamera->WorldToScreenPoint(transform().position());
  // The interface camera's world point of that screen point; the canvas answers it through the
  // camera that draws it, or as screen pixels when it is drawn as an overlay.
  const RectTransform* rect = cash.GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  place.SetPosition(canvas ? canvas->ScreenToWorld({screen.x, screen.y})
                           : gm.UICamera->ScreenToWorldPoint(screen));
  const Vec3 local = place.localPosition();
  place.SetLocalPosition({local.x, local.y, 0.0f});

  cash.Generate(nullptr, 1);
  gameObject().SetActive(false);
}

}  // namespace dd::game

/*
 * Runs the content validators over the idle scene's files and over a small world built in code.
 * The first test expects no issue at all from the real files. The second gives each zone to the
 * validators on its own and compares the outcome with a table, so a rule that fires too often
 * fails as surely as one that stays silent.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/ComponentValidators.h"
#include "engine/content/ContentValidator.h"
#include "engine/content/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/idle/UnlockObject.h"
#include "game/registry.h"

namespace dd::game {
namespace {

class IdleContentTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineTypes();
    RegisterGameTypes(TypeRegistry::Global());
  }
};

TEST_F(IdleContentTest, TheIdleSceneAndItsTemplatesAreClean) {
  ContentValidator validator(std::filesystem::path(DD_SOURCE_DIR) / "content");
  LogCapture logs;
  for (const char* file : {"scenes/idle", "idle/unlock_zone"}) {
    // Fresh diagnostics for each file, and every issue becomes its own failure, so one run lists
    // them all.
    ContentDiagnostics diag(false);
    validator.ValidateFile(file, diag);
    for (const auto& issue : diag.issues()) ADD_FAILURE() << issue.ToString();
  }
}

// The stored progress of a zone is keyed by its object's name alone.
TEST_F(IdleContentTest, ZonesSharingANameOrWithoutAPriceAreRefused) {
  World world;
  world.BeginBuild();
  SceneObject* area = world.CreateObject("Zones");
  SceneObject* garden = world.CreateObject("Garden");
  auto add = [&](SceneObject* parent, const char* name, bool cash, int cost) {
    auto* z = world.CreateObject(name, parent)->AddComponent<UnlockObject>();
    z->useCashToUnlock = cash;
    z->unlockCost = cost;
    return z;
  };
  UnlockObject* first = add(area, "Zone_A", true, 100);
  UnlockObject* twin = add(garden, "Zone_A", true, 200);  // elsewhere, same name
  UnlockObject* free = add(area, "Zone_Free", true, 0);
  UnlockObject* advert = add(area, "Zone_Ad", false, 0);  // an advert zone has no price
  world.EndBuild();

  struct Case {
    UnlockObject* zone;
    const char* needle;  // nullptr: no issue
  };
  // Of the two zones named Zone_A only the twin is reported, with the first one's path in
  // brackets; the clash is not reported twice. A price of 0 is an issue for the cash zone but not
  // for the advert zone.
  const Case cases[] = {
      {first, nullptr},
      {twin, "Garden/Zone_A: UnlockObject: another unlock zone is named 'Zone_A' (Zones/Zone_A)"},
      {free, "Zones/Zone_Free: UnlockObject.unlockCost: a cash zone needs a price above 0"},
      {advert, nullptr},
  };
  for (const Case& c : cases) {
    ContentDiagnostics diag(false);
    ComponentValidators::Run(*c.zone, diag, "scenes/idle.json");
    if (!c.needle) {
      // The streamed part is evaluated only when the check fails, so issues()[0] is not read from
      // an empty list.
      EXPECT_TRUE(diag.empty()) << c.zone->gameObject().Path() << ": "
                                << diag.issues()[0].ToString();
      continue;
    }
    // Must be an ASSERT: the lines below index the first issue.
    ASSERT_EQ(diag.size(), 1u) << c.zone->gameObject().Path();
    EXPECT_NE(diag.issues()[0].ToString().find(c.needle), std::string::npos)
        << diag.issues()[0].ToString();
    EXPECT_EQ(diag.issues()[0].kind, IssueKind::Rule);
  }
}

}  // namespace
}  // namespace dd::game

/*
 * Runs handler lists through InvokeHandlers and checks both the count it returns and which
 * components were really pinged. An entry that can't be carried out adds a log line and nothing to
 * the count.
 */
#include <gtest/gtest.h>

#include "ContentTestSupport.h"
#include "engine/content/InvokeHandlers.h"
#include "engine/core/Log.h"

namespace dd::test {
namespace {

class InvokeHandlersTest : public ContentTest {};

TEST_F(InvokeHandlersTest, CallsTheTargetsComponentOrTheFirstActiveOne) {
  SceneObject* hidden = world.CreateObject("Hidden");
  Target* inactive = hidden->AddComponent<Target>();
  hidden->SetActive(false);
  Target* first = world.CreateObject("First")->AddComponent<Target>();
  SceneObject* named = world.CreateObject("Named");
  Target* targeted = named->AddComponent<Target>();

  HandlerList list;
  // With no target the whole world is searched: Hidden's Target was made first but its object is
  // inactive, so First gets this ping.
  list.entries.push_back({"Target.Ping", {}});
  list.entries.push_back({"Ping", Ref<SceneObject>(named)});
  EXPECT_EQ(InvokeHandlers(world, list), 2);
  EXPECT_EQ(inactive->pings, 0);
  EXPECT_EQ(first->pings, 1);
  EXPECT_EQ(targeted->pings, 1);
}

TEST_F(InvokeHandlersTest, UnknownHandlersAndDeadTargetsAreLoggedAndSkipped) {
  SceneObject* gone = world.CreateObject("Gone");
  gone->AddComponent<Target>();
  SceneObject* empty = world.CreateObject("Empty");
  HandlerList list;
  list.entries.push_back({"Target.Nope", {}});
  list.entries.push_back({"Target.Ping", Ref<SceneObject>(gone)});
  list.entries.push_back({"Target.Ping", Ref<SceneObject>(empty)});
  // Destroyed only after the list holds a reference to it, so the entry has a target that is set
  // but dead.
  world.DestroyImmediate(gone);
  LogCapture logs;
  EXPECT_EQ(InvokeHandlers(world, list), 0);
  EXPECT_TRUE(logs.Contains("'Target.Nope' is not registered"));
  EXPECT_TRUE(logs.Contains("target object was destroyed"));
  EXPECT_TRUE(logs.Contains("no Target on 'Empty'"));
}

}  // namespace
}  // namespace dd::test

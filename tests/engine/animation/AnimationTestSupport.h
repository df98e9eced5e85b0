#pragma once
// A small world with an animator system and a doll of a few bones, and controllers written as
// JSON text with their clips inline.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/AnimationReader.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorSystem.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace dd::test {

inline constexpr float kFrame = 1.0f / 60.0f;

inline std::shared_ptr<AnimatorController> ControllerFromText(
    const std::string& text, const std::string& source = "test.json") {
  auto c = AnimationReader::ReadControllerText(text, source, nullptr);
  EXPECT_TRUE(c) << text;
  return c;
}

// A clip holding one rotation offset on one bone for its whole duration.
inline std::string HoldClip(const char* bone, float x, float duration = 1.0f, bool loop = true,
                            const std::string& events = "[]") {
  const std::string d = std::to_string(duration), v = std::to_string(x);
  return std::string(R"({"duration": )") + d + R"(, "loop": )" + (loop ? "true" : "false") +
         R"(, "tracks": [{"bone": ")" + bone + R"(", "rotation": [[0, )" + v + R"(, 0, 0], [)" + d +
         ", " + v + R"(, 0, 0]], "interpolation": "linear"}], "events": )" + events + "}";
}

class AnimationWorld : public ::testing::Test {
 protected:
  void SetUp() override { InstallAnimators(world); }

  // Doll/Hips/Arm and Doll/Hips/Leg, the animator on Doll.
  Animator* MakeDoll(std::shared_ptr<AnimatorController> controller, const char* name = "Doll") {
    SceneObject* doll = world.CreateObject(name);
    SceneObject* hips = world.CreateObject("Hips", doll);
    world.CreateObject("Arm", hips);
    world.CreateObject("Leg", hips);
    auto* a = doll->AddComponent<Animator>();
    a->SetController(std::move(controller));
    return a;
  }

  void Run(float seconds) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5f);
    for (int i = 0; i < frames; ++i) world.Frame(kFrame);
  }

  World world;
};

}  // namespace dd::test

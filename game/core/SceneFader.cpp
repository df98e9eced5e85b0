/*
 * Keeps one fader across scene loads and, on each scene change, sets the image black and steps its
 * alpha down frame by frame.
 */
#include "game/core/SceneFader.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"

namespace dd::game {

void SceneFader::Fields(FieldVisitor& f) {
  f("fadeImage", fadeImage);
  f("fadeTime", fadeTime);
}

void SceneFader::OnFirstFrame() {
  // Returning before registration means a duplicate holds no listener, and OnDestroy skips it
  // because Instance points elsewhere.
  if (Instance) {
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().KeepAcrossLoads(&gameObject());
  if (fadeTime <= 0.0f) {
    LogWarn("SceneFader '{}': fadeTime {} is not above 0; using 1 s", gameObject().Path(), fadeTime);
    fadeTime = 1.0f;
  }
  listener_ = world().scenes().AddSceneChangedListener([this](int, int) {
    fadeImage->SetColor(Color(0, 0, 0, 1));
    StartSequence(Fade());
  });
}

void SceneFader::OnDestroy() {
  if (Instance != this) return;
  world().scenes().RemoveSceneChangedListener(listener_);
  Instance = nullptr;
}

Sequence SceneFader::Fade() {
  float t = 1.0f;
  for (;;) {
    co_await NextFrame{};
    // With fadeTime 2 and a frame of 0.5 s, t drops by 0.25. The division needs fadeTime above 0,
    // which OnFirstFrame sees to.
    t -= time().deltaTime / fadeTime;
    fadeImage->SetColor(Color(0, 0, 0, t));
    if (t <= 0.0f) break;
  }
}

}  // namespace dd::game

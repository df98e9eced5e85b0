#pragma once
// A diagnostic strip along the top of the screen with the smoothed frame time and frame rate,
// drawn as an immediate-mode label. It may also fix the application's target frame rate. One
// display lives for the whole run; a copy from a reloaded scene still applies its frame rate,
// then removes itself.
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/ImmediateLabels.h"
#include "engine/ui/Rect.h"
#include "engine/ui/TextAnchor.h"
#include "game/device/CompositeFormat.h"

namespace dd::game {

class FPSDisplay : public Component {
  DD_COMPONENT(FPSDisplay)
 public:
  static constexpr const char* kDefaultFormat = "{0:0.0} ms ({1:0.} fps)";
  // Weight of the newest frame in the smoothed frame time.
  static constexpr float kSmoothing = 0.1f;
  // The strip is this many hundredths of the screen's height.
  static constexpr int kStripPercent = 2;

  static inline FPSDisplay* Instance = nullptr;

  TextAnchor fpsAnchor = TextAnchor::UpperLeft;
  Color color{1.0f, 0.0f, 0.0f, 1.0f};
  int fontSize = 3;  // times the strip's height
  float deltaTime = 0.0f;
  bool SetCustomFrames = false;
  int frameRate = 60;
  Rect rect;
  LabelStyle style;
  float msec = 0.0f;
  float fps = 0.0f;
  std::string format = kDefaultFormat;

  void Fields(FieldVisitor& f) override;

  void OnCreate() override;
  void OnFirstFrame() override;
  void Update() override;
  void DrawLabels() override;
  void OnDestroy() override;

  // What the strip shows now.
  [[nodiscard]] const std::string& text() const { return text_; }

 private:
  CompositeFormat compiled_;
  std::string text_;
  // The numbers text_ was formatted from: on a steady clock the smoothed time settles, and the
  // same numbers are not formatted again every frame.
  bool formatted_ = false;
  float formattedArgs_[2] = {0.0f, 0.0f};
  bool duplicate_ = false;
};

}  // namespace dd::game

/*
 * Averages the unscaled frame time and draws it, with its reciprocal as the frame rate, in a strip
 * sized once from the screen. OnCreate fixes the layout and compiles the format, Update feeds the
 * average, and DrawLabels rebuilds the text only when one of its numbers has changed. Instance
 * decides which component survives; a later one sets duplicate_, which turns off its Update and
 * DrawLabels.
 */
#include "game/device/FPSDisplay.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/scene/World.h"

namespace dd::game {

void FPSDisplay::Fields(FieldVisitor& f) {
  f("fpsAnchor", fpsAnchor);
  f("color", color);
  f("fontSize", fontSize);
  f("deltaTime", deltaTime);
  f("SetCustomFrames", SetCustomFrames);
  f("frameRate", frameRate);
  f("msec", msec);
  f("fps", fps);
  f("format", format);
}

void FPSDisplay::OnCreate() {
  Device* device = world().GetSystem<Device>();
  if (SetCustomFrames && device) device->SetTargetFrameRate(frameRate);

  const int screenW = device ? device->screenWidth() : 0;
  const int screenH = device ? device->screenHeight() : 0;
  // Integer division drops the fraction: 1080 pixels give a strip of 21, and font size 3 then
  // becomes 63.
  const int h = screenH * kStripPercent / 100;
  rect = Rect{0.0f, 0.0f, static_cast<float>(screenW), static_cast<float>(h)};
  style = LabelStyle{fpsAnchor, fontSize * h, color};

  std::string error;
  // A format that parses but uses {2} leaves error empty, so the reason is filled in below.
  if (!compiled_.Parse(format, &error) || compiled_.argumentCount() > 2) {
    if (error.empty()) error = "it uses more than the two arguments {0} (ms) and {1} (fps)";
    LogWarn("FPSDisplay on '{}': field 'format' \"{}\" cannot be used: {}; showing \"{}\"", gameObject().Path(),
            format, error, kDefaultFormat);
    format = kDefaultFormat;
    compiled_.Parse(format);
  }
  // The text's longest form, so drawing it never grows the buffer.
  text_.reserve(64 + format.size());
}

void FPSDisplay::OnFirstFrame() {
  if (Instance && Instance != this) {
    duplicate_ = true;
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  world().KeepAcrossLoads(&gameObject());
}

void FPSDisplay::Update() {
  if (duplicate_) return;
  // Steady 20 ms frames move the average from 0 to 2, 3.8, then 5.42 ms.
  deltaTime += (time().unscaledDeltaTime - deltaTime) * kSmoothing;
}

void FPSDisplay::DrawLabels() {
  if (duplicate_) return;
  fps = 1.0f / deltaTime;
  const float args[2] = {deltaTime * 1000.0f, fps};
  if (!formatted_ || args[0] != formattedArgs_[0] || args[1] != formattedArgs_[1]) {
    compiled_.Format(text_, args);
    formatted_ = true;
    formattedArgs_[0] = args[0];
    formattedArgs_[1] = args[1];
  }
  if (ImmediateLabels* labels = world().GetSystem<ImmediateLabels>()) labels->Label(rect, text_, style);
}

void FPSDisplay::OnDestroy() {
  // A duplicate being destroyed must leave the survivor's pointer alone.
  if (Instance == this) Instance = nullptr;
}

}  // namespace dd::game

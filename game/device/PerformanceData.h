#pragma once
#include "engine/core/Math.h"
#include "engine/scene/Reflect.h"

namespace dd::game {

// What one performance tier asks of the device. Only the quality level and the highest frame
// rate are applied; the far clip, the rotation switch and the resolution factors are carried for
// whoever tunes a tier.
struct PerformanceData {
  int QualityIndex = 0;
  float CamFarClipPlane = 0.0f;
  bool ObjectShouldRotate = false;
  Vec2 MinMaxFramesRate{0.0f, 0.0f};  // lowest, highest; the highest is the target frame rate
  Vec2 MinMaxTargetRes{0.0f, 0.0f};

  PerformanceData() = default;
  PerformanceData(int qualityIndex, float farClipPlane, bool rotateObject, Vec2 minmaxFramesRate,
                  Vec2 minmaxTargetRes)
      : QualityIndex(qualityIndex),
        CamFarClipPlane(farClipPlane),
        ObjectShouldRotate(rotateObject),
        MinMaxFramesRate(minmaxFramesRate),
        MinMaxTargetRes(minmaxTargetRes) {}

  void Fields(FieldVisitor& f) {
    f("QualityIndex", QualityIndex);
    f("CamFarClipPlane", CamFarClipPlane);
    f("ObjectShouldRotate", ObjectShouldRotate);
    f("MinMaxFramesRate", MinMaxFramesRate);
    f("MinMaxTargetRes", MinMaxTargetRes);
  }
};

}  // namespace dd::game

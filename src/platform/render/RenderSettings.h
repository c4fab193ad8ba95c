#pragma once
// A scene's render settings (scene.Ext<RenderSettings>()): ambient light, reflections, the baked
// light that stands in for light maps, and fog. Plain data, so headless code may set it.
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace ds {

struct RenderSettings : SceneExt {
  // Hemisphere ambient: sky colour from above, ground colour from below, times the intensity.
  Vec3 ambientSky{0.42f, 0.45f, 0.52f};
  Vec3 ambientGround{0.20f, 0.18f, 0.16f};
  float ambientIntensity = 1;
  // Scales the sheen that surfaces pick up from their surroundings.
  float reflectionIntensity = 1;
  // Pre-lit bounce light: a constant warm fill added to every lit surface until cleared.
  Vec3 bakedLight{0.06f, 0.055f, 0.05f};
  bool lightmapsBaked = true;
  void ClearLightmaps() {
    bakedLight = Vec3(0);
    lightmapsBaked = false;
  }
  bool fog = false;
  Vec3 fogColor{0.05f, 0.05f, 0.07f};
  float fogStart = 20;  // metres from the camera
  float fogEnd = 80;
  float exposure = 1;
};

}  // namespace ds

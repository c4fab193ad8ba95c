#pragma once
// Lights: directional (along the node's forward), point and spot; intensity multiplies colour.
// A light is used while its node is shown and the component enabled. Point and spot lights fade
// to nothing at `range`; the renderer takes at most 8 of them (the strongest at the camera's
// focus) plus the strongest directional light.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace ds {

class Light final : public Component {
 public:
  enum class Type { Directional, Point, Spot };
  Type type = Type::Point;
  Vec3 color{1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // full cone angle, degrees
  // A directional light with shadows casts them from every MeshRenderer with castsShadow (one
  // shadow map, fitted to the casters); point and spot lights never cast shadows.
  bool shadows = false;

  // Listed in the scene, so that a frame finds its lights without a walk over every node.
  void OnCreate() override { scene().List(*this); }
  void OnRemove() override { scene().Unlist(*this); }
};

}  // namespace ds

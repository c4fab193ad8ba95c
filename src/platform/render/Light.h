#pragma once
// Lights: directional (along the node's forward), point and spot; intensity multiplies colour.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class Light : public Component {
 public:
  enum class Type { Directional, Point, Spot };
  Type type = Type::Point;
  Vec3 color{1, 1, 1};
  float intensity = 1;
  float range = 10;
  float spotAngle = 30;  // full cone angle, degrees
};

}  // namespace ds

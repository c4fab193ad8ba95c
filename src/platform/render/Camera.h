#pragma once
// A camera: the renderer draws through the first shown, enabled camera with the highest depth.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 200;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in metres
  Vec4 clearColor{0.05f, 0.05f, 0.07f, 1};
  int depth = 0;
};

}  // namespace ds

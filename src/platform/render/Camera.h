#pragma once
// A camera: the renderer draws through the first shown, enabled camera with the highest depth.
// The game's world reads like a left-handed system (looking along +z with +y up, +x is on the
// right), so the view matrix is diag(1, 1, -1) × inverse(camera world matrix) before a standard
// GL projection.
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length
  Vec3 At(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 200;
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in metres
  Vec4 clearColor{0.05f, 0.05f, 0.07f, 1};
  int depth = 0;

  // The camera the renderer uses in `scene`, or null.
  static Camera* Main(Scene& scene);

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
  // The screen the projections below use: the drawable size of the window (Input::ScreenSize),
  // 1280×720 headless.
  static Vec2 ScreenSize();

  // Listed in the scene, so that Main, asked every frame, finds the cameras without a walk.
  void OnCreate() override;
  void OnRemove() override;

  // Pixels with the origin bottom-left; z is the distance in front of the camera (negative when
  // the point is behind it, where x and y are meaningless).
  Vec3 WorldToScreen(const Vec3& point) const;
  Vec3 WorldToScreen(const Vec3& point, Vec2 screen) const;
  // The ray from the camera through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(Vec2 pixel) const;
  Ray ScreenPointToRay(Vec2 pixel, Vec2 screen) const;
};

// The active scene's main camera projection of a world point, in pixels with the origin
// bottom-left; empty when there is no scene or camera, or the point is behind the camera. The
// shape the UI's world followers (health bars) take.
std::optional<Vec2> ProjectWithMainCamera(const Vec3& world);

}  // namespace ds

/*
 * Turns a camera's node and lens settings into view and projection matrices, and uses them to map
 * world points to pixels and pixels back to rays. Cameras list themselves in their scene, which is
 * where the main one is looked up. The overloads without a screen size use the window's, and the
 * free function at the end adds a per-frame cache of the main camera.
 */
#include "platform/render/Camera.h"

#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

namespace ds {

void Camera::OnCreate() { scene().List(*this); }
void Camera::OnRemove() { scene().Unlist(*this); }

Camera* Camera::Main(Scene& scene) {
  Camera* best = nullptr;
  // Strictly greater, so among equal depths the first one listed wins.
  for (Camera* c : scene.FindAllListed<Camera>())
    if (c->enabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

// Built from position and rotation only, so the node's scale has no effect. The z flip comes last:
// a point 5 m ahead has z = 5 in camera space and -5 after it, as a GL projection expects.
Mat4 Camera::ViewMatrix() const {
  const Mat4 world = glm::translate(Mat4(1), node().Position()) * glm::mat4_cast(node().Rotation());
  return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  if (aspect <= 0) aspect = 1;
  if (orthographic) {
    // Size 5 at aspect 2 shows 20 m by 10 m.
    const float h = orthographicSize, w = h * aspect;
    return glm::ortho(-w, w, -h, h, nearClip, farClip);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

Vec2 Camera::ScreenSize() {
  const Vec2 s = Input::ScreenSize();
  return (s.x > 0 && s.y > 0) ? s : Vec2(1280, 720);
}

Vec3 Camera::WorldToScreen(const Vec3& point) const { return WorldToScreen(point, ScreenSize()); }

Vec3 Camera::WorldToScreen(const Vec3& point, Vec2 screen) const {
  const Vec4 eye = ViewMatrix() * Vec4(point, 1);
  const Vec4 clip = ProjectionMatrix(screen.x / screen.y) * eye;
  const float w = std::abs(clip.w) > 1e-6f ? clip.w : 1e-6f;
  const Vec2 ndc = Vec2(clip) / w;
  // An ndc x of 0.5 on a 1280-pixel screen gives 0.75 * 1280 = 960. Negating eye.z makes distances
  // in front positive.
  return {(ndc.x * 0.5f + 0.5f) * screen.x, (ndc.y * 0.5f + 0.5f) * screen.y, -eye.z};
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const { return ScreenPointToRay(pixel, ScreenSize()); }

Ray Camera::ScreenPointToRay(Vec2 pixel, Vec2 screen) const {
  const Mat4 inv = glm::inverse(ProjectionMatrix(screen.x / screen.y) * ViewMatrix());
  // The reverse of WorldToScreen's mapping: pixel 960 of 1280 becomes 0.5. The point is
  // unprojected at both depth ends, so the ray starts on the near plane, not at the camera's
  // position.
  const Vec2 ndc = pixel / screen * 2.f - 1.f;
  Vec4 nearP = inv * Vec4(ndc, -1, 1), farP = inv * Vec4(ndc, 1, 1);
  const Vec3 a = Vec3(nearP) / nearP.w, b = Vec3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

std::optional<Vec2> ProjectWithMainCamera(const Vec3& world) {
  Engine* engine = Engine::Current();
  Scene* scene = engine ? engine->ActiveScene() : nullptr;
  if (!scene) return std::nullopt;
  // Every health bar asks each frame: look the camera up once per frame, not once per bar.
  static Scene* cachedScene = nullptr;
  static std::uint64_t cachedFrame = ~std::uint64_t(0);
  static Weak<Camera> cached;
  const std::uint64_t frame = engine->time().frameCount;
  // An empty `cached` also forces a lookup, so a scene with no main camera is searched on every
  // call.
  if (scene != cachedScene || frame != cachedFrame || !cached) {
    cached = Camera::Main(*scene);
    cachedScene = scene;
    cachedFrame = frame;
  }
  Camera* cam = cached.Get();
  if (!cam) return std::nullopt;
  const Vec3 p = cam->WorldToScreen(world);
  if (p.z <= 0) return std::nullopt;
  return Vec2(p);
}

}  // namespace ds

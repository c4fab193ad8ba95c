#include "enemies/HealthBar.h"

#include "state/EnemyHooks.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/WorldFollower.h"

namespace ds {

Camera* HealthBarCamera(Scene& scene, int viewMode, Camera* playerCam, Vec3* offset) {
  if (viewMode == 1) {
    *offset = {-0.3f, 1, 0};
    return playerCam;
  }
  if (viewMode == 0) {
    *offset = {-1, 1.2f, 0};
    if (Node* n = scene.FindByPath("Main Camera"))
      if (auto* c = n->Get<Camera>()) return c;
    return Camera::Main(scene);
  }
  return nullptr;
}

void UpdateHealthBar(Node& bar, Node& enemy, float health, float startingHealth, Camera* cam, const Vec3& offset) {
  bar.localScale = {startingHealth != 0 ? health / startingHealth : 0.f, 1, 1};
  if (!cam) return;
  auto project = [cam](const Vec3& w) -> std::optional<Vec2> {
    return EnemyHooks::worldToScreen(*cam, w);
  };
  // A bar made as a UI element goes through the canvas's own screen-to-layout mapping; a bare
  // node just takes the pixel position.
  if (auto* follower = bar.Get<WorldFollower>()) {
    follower->target = &enemy;
    follower->worldOffset = offset;
    follower->projection = project;
    follower->Follow();
    return;
  }
  if (auto p = project(enemy.Position() + offset)) bar.SetPosition({p->x, p->y, 0});
}

}  // namespace ds

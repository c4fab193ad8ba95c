#include "player/GunParts.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace ds {

void MuzzleFlash::OnCreate() { RegisterOp("DeActivate", [this] { DeActivate(); }); }

void MuzzleFlash::OnStart() {
  if (flashHolder) flashHolder->Hide();
}

void MuzzleFlash::Activate() {
  if (flashHolder) flashHolder->Show();
  if (!flashSprites.empty()) {
    const std::string& sprite = flashSprites[static_cast<size_t>(Random::Range(0, static_cast<int>(flashSprites.size())))];
    for (auto& r : spriteRenderers)
      if (r) r->texture = sprite;
  }
  Schedule("DeActivate", flashTime);
}

void MuzzleFlash::DeActivate() {
  if (flashHolder) flashHolder->Hide();
}

void BulletSprite::OnStart() { StartRoutine(Disapeer()); }

Routine BulletSprite::Disapeer() {
  for (auto& s : trailSprites) {
    if (s) s->Show();
    co_await Seconds(speed);
  }
  scene().Remove(&node());
}

}  // namespace ds

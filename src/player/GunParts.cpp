/*
 * Runs the short-lived visuals of a gun. The flash is shown on demand and hidden again by an
 * operation scheduled under the name registered at creation, while the shell and the sprite
 * sequence run as routines that end by removing their own node. The laser beam instead measures
 * its length again on each fixed step.
 */
#include "player/GunParts.h"

#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/Layers.h"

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

void Shell::OnStart() {
  const float f = Random::Range(forceMin, forceMax);
  if (auto* rb = Get<Rigidbody>()) {
    rb->AddForce(node().Right() * f);
    rb->AddTorque(Random::PointInUnitBall() * f);
  }
  StartRoutine(Fade());
}

Routine Shell::Fade() {
  co_await Seconds(lifeTime);
  const float fadeSpeed = 1.f / fadeTime;
  MeshRenderer* r = node().GetInChildren<MeshRenderer>(true);
  const Vec4 initial = r ? r->color : Vec4(1);
  float percent = 0;
  while (percent < 1) {
    // With the default fadeTime of 2, fadeSpeed is 0.5, so a frame of 0.02 s adds 0.01. Without a
    // renderer the loop still runs, so the shell is removed at the same time.
    percent += time().deltaTime * fadeSpeed;
    if (r) r->color = glm::mix(initial, Vec4(0), Clamp01(percent));
    co_await NextFrame();
  }
  scene().Remove(&node());
}

void LaserDot::OnStart() { defScale = node().localScale; }

void LaserDot::OnFixedStep() {
  auto hit = Physics::Raycast(scene(), node().Position(), node().Forward(), kReach, layers::kShotMask, false);
  if (!hit) {
    node().localScale = {defScale.x, defScale.y, defScale.z * 100};
  } else if (hit->node && (hit->node->tag == "enemy" || hit->node->tag == "Obstacle")) {
    // A default scale of 1 and a hit at distance 5 give 2 * 5 - 1 = 9. A hit on a node with
    // another tag changes nothing, so the beam keeps its last length.
    node().localScale = {defScale.x, defScale.y, 2 * defScale.z * hit->distance - defScale.z};
  }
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

#include "player/Autopilot.h"

#include <cmath>
#include <limits>
#include <memory>

#include "menu/MenuState.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/DesktopInput.h"
#include "platform/physics/Physics.h"
#include "player/Controls.h"
#include "player/Gun.h"
#include "player/Layers.h"
#include "player/Player.h"
#include "player/Projectile.h"

namespace ds {
namespace {

Vec2 Flat(Vec3 v) { return {v.x, v.z}; }

void Sticks(Vec2 move, Vec2 aim) {
  DesktopInput::SetStick(DesktopInput::Stick::Left, move);
  DesktopInput::SetStick(DesktopInput::Stick::Right, aim);
}

bool InSight(Scene& scene, Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-3f) return true;
  auto hit = Physics::Raycast(scene, from, d / len, len, layers::kShotMask, false);
  return !hit || !hit->node || hit->node->tag != "Obstacle";
}

// A stick value that makes the third-person soldier turn toward `want` (world, flat).
Vec2 TurnStick(const Node& player, Vec2 want) {
  const Vec3 f = player.Forward();
  const float cross = f.z * want.x - f.x * want.y;  // > 0: the target is to the right
  const float dot = f.x * want.x + f.z * want.y;
  const float side = std::abs(cross) < 0.05f && dot > 0 ? 0.f : (cross >= 0 ? 1.f : -1.f);
  return {side * 0.9f, 0.45f};
}

}  // namespace

void Autopilot::FrameStart(Scene& scene, Time& time) {
  auto* pads = scene.Find<JoystickCtrl>();
  Node* playerNode = pads && pads->_playerMove ? pads->_playerMove.Get() : nullptr;
  Player* player = playerNode ? playerNode->Get<Player>() : nullptr;
  if (!player || player->IsDead() || time.timeScale == 0 || !InputTouch::inputState) {
    Sticks(Vec2(0), Vec2(0));
    DesktopInput::Sample();
    return;
  }
  const Vec3 me = playerNode->Position();
  const Vec3 chest = me + Vec3(0, 1.2f, 0);

  // Threats and the target.
  Vec2 away(0);
  Node* target = nullptr;
  float best = std::numeric_limits<float>::max();
  int crowd = 0, nearCount = 0;
  for (Node* z : scene.FindAllWithTag("enemy")) {
    if (z->IsRemoving()) continue;
    if (auto* e = z->Get<LivingEntity>(); e && e->IsDead()) continue;
    const Vec2 d = Flat(me - z->Position());
    const float dist = std::max(glm::length(d), 0.1f);
    if (dist < settings.dangerRadius) {
      away += d / (dist * dist);
      ++nearCount;
    }
    if (dist < settings.grenadeRadius) ++crowd;
    if (dist < settings.aimRange && dist < best && InSight(scene, chest, z->Position() + Vec3(0, 1, 0))) {
      best = dist;
      target = z;
    }
  }

  // Live grenades: keep out of their blast.
  for (Grenade* g : scene.FindAll<Grenade>()) {
    const Vec2 d = Flat(me - g->node().Position());
    const float dist = std::max(glm::length(d), 0.1f);
    if (dist < Grenade::kRadius + 2) away += d / dist * 3.f;
  }

  // Walls and boxes: a short look in eight directions; a near hit pushes back.
  for (int i = 0; i < 8; ++i) {
    const float a = glm::radians(45.f * static_cast<float>(i));
    const Vec3 dir(std::sin(a), 0, std::cos(a));
    if (auto hit = Physics::Raycast(scene, me + Vec3(0, 0.6f, 0), dir, 1.6f, layers::kShotMask, false))
      away -= Flat(dir) * (1.6f - hit->distance) * 0.8f;
  }

  Vec2 move = away;
  if (nearCount == 0) {
    // Safe: go for the nearest drop item, else drift toward the middle of the warehouse.
    Vec2 pull(0);
    float nearest = settings.pickupRadius;
    for (auto& root : scene.Roots()) {
      if (root->name != "DropItem" || !root->IsShown() || root->IsRemoving()) continue;
      const Vec2 d = Flat(root->Position() - me);
      if (glm::length(d) < nearest) {
        nearest = glm::length(d);
        pull = d;
      }
    }
    if (pull == Vec2(0) && glm::length(Flat(me)) > 3) pull = -Flat(me) * 0.2f;
    move += pull;
  }
  if (glm::length(move) < 0.05f) move = Vec2(0);
  else move = glm::normalize(move);

  Vec2 aim(0);
  if (target) aim = glm::normalize(Flat(target->Position() - me) + Vec2(1e-4f, 0));

  // Single-shot and burst guns fire per pull: let go briefly every few tenths.
  auto* guns = playerNode->Get<GunController>();
  const Gun* gun = guns && guns->equippedGun ? guns->equippedGun.Get() : nullptr;
  if (gun && gun->fireMode != Gun::FireMode::Auto && aim != Vec2(0)) {
    if (time.time >= nextTap_) {
      tapReleased_ = !tapReleased_;
      nextTap_ = time.time + (tapReleased_ ? 0.05 : 0.3);
    }
    if (tapReleased_) aim = Vec2(0);
  }

  if (MenuState::viewMode == 1) {
    // Behind the soldier the pads walk forward and turn: turn to the target, back off danger.
    const Vec2 want = target ? Flat(target->Position() - me) : move;
    Vec2 moveStick(0);
    if (move != Vec2(0)) {
      const Vec3 f = playerNode->Forward();
      moveStick = {0, glm::dot(Vec2(f.x, f.z), move) >= 0 ? 1.f : -1.f};
    }
    Sticks(moveStick, want != Vec2(0) && aim != Vec2(0) ? TurnStick(*playerNode, glm::normalize(want)) : Vec2(0));
  } else {
    Sticks(move, aim);
  }
  lastMove = move;
  lastAim = aim;

  // Kits and grenades, as the HUD buttons would.
  if (player->medicalCount > 0 && player->health < settings.kitBelow * player->readDefaultHealth) {
    player->Medical();
    ++kitsUsed;
  }
  if (player->grenadeCount > 0 && crowd >= settings.grenadeCrowd && target && time.time >= nextGrenade_ &&
      player->health > 0.5f * player->readDefaultHealth) {
    player->Grenade();
    ++grenadesThrown;
    nextGrenade_ = time.time + 4;
  }
  DesktopInput::Sample();
}

Autopilot& InstallAutopilot(Engine& engine) {
  static std::unique_ptr<Autopilot> bot;  // one bot for the program's engine
  bot = std::make_unique<Autopilot>();
  bot->order = 100;  // after the devices were sampled: its sticks win
  engine.AddSystem(bot.get());
  return *bot;
}

}  // namespace ds

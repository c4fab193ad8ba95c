#include "player/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "state/MenuState.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/SdlInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "player/Controls.h"
#include "player/Gun.h"
#include "player/Layers.h"
#include "player/Player.h"
#include "player/PlayerController.h"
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

// A stick value that makes the third-person soldier turn toward `want` (world, flat). The aim
// pad turns by a fixed step each frame, left unless the knob is right of centre; once on target
// the bot turns right and left on alternate frames so the aim holds while it fires.
Vec2 TurnStick(const Node& player, Vec2 want, std::uint64_t frame) {
  const Vec3 f = player.Forward();
  const float cross = f.z * want.x - f.x * want.y;  // > 0: the target is to the right
  const float dot = f.x * want.x + f.z * want.y;
  float side = cross >= 0 ? 1.f : -1.f;
  if (dot > 0 && std::abs(cross) < 0.06f) side = frame % 2 ? 1.f : -1.f;
  return {side * 0.9f, 0.45f};
}

}  // namespace

void Autopilot::FrameStart(Scene& scene, Time& time) {
  auto* pads = scene.Find<JoystickCtrl>();
  Node* playerNode = pads && pads->_playerMove ? pads->_playerMove.Get() : nullptr;
  Player* player = playerNode ? playerNode->Get<Player>() : nullptr;
  // Outside play (menus, the pause, the end screen) the bot keeps its hands off: other input
  // (a player, a scripted menu run) owns the touches there. Leaving play lets its sticks go once.
  if (!player || player->IsDead() || time.timeScale == 0 || !InputTouch::inputState) {
    if (driving_) {
      driving_ = false;
      Sticks(Vec2(0), Vec2(0));
      DesktopInput::Refresh();
    }
    return;
  }
  driving_ = true;
  const Vec3 me = playerNode->Position();
  // Sight lines from the muzzle: what blocks a bullet blocks the bot's aim.
  auto* gunCtl = playerNode->Get<GunController>();
  const Gun* held = gunCtl && gunCtl->equippedGun ? gunCtl->equippedGun.Get() : nullptr;
  const Vec3 chest = held && !held->projectileSpawn.empty() && held->projectileSpawn[0]
                         ? Vec3(me.x, held->projectileSpawn[0]->Position().y, me.z)
                         : me + Vec3(0, 1.2f, 0);

  // A zombie closer than the muzzle stands behind where the shots start: they cannot hit it, so
  // the bot aims at the next one (and steps back from that one).
  const float muzzleReach = held && !held->projectileSpawn.empty() && held->projectileSpawn[0]
                                ? glm::length(Flat(held->projectileSpawn[0]->Position() - me)) - 0.2f
                                : 0.f;

  // Threats and the target.
  Vec2 away(0);
  Node* target = nullptr;
  float best = std::numeric_limits<float>::max();
  int crowd = 0, nearCount = 0;
  Vec2 hunt(0);  // toward the nearest zombie, for when none is in sight
  Node* nearest = nullptr;
  float hiddenDist = std::numeric_limits<float>::max();
  for (Node* z : scene.FindAllTagged("enemy")) {
    if (z->IsRemoving()) continue;
    if (auto* e = z->Get<LivingEntity>(); e && e->IsDead()) continue;
    const Vec2 d = Flat(me - z->Position());
    const float dist = std::max(glm::length(d), 0.1f);
    const bool seen = dist < std::max(settings.aimRange, settings.dangerRadius) && InSight(scene, chest, Vec3(z->Position().x, chest.y, z->Position().z));
    // One behind a box has to walk round it first: only the ones it can see, or that are at
    // arm's length, push it away, or a hidden zombie pins it in a dead end.
    // Hidden ones stop pushing once nothing has been in sight for a while: one waiting behind the
    // corner of the pocket it stands in would keep it there for good.
    const bool closeHidden = dist < settings.closeRadius && time.time < lastSeen_ + settings.hiddenPatience;
    if (dist < settings.dangerRadius && (seen || closeHidden)) {
      away += d / (dist * dist);
      ++nearCount;
    }
    if (dist < settings.grenadeRadius) ++crowd;
    if (dist < settings.aimRange && dist < best && seen && dist > muzzleReach) {
      best = dist;
      target = z;
    }
    if (dist < hiddenDist) {
      hiddenDist = dist;
      hunt = -d / dist;
      nearest = z;
    }
  }

  if (target) lastSeen_ = time.time;

  // Where to go: sixteen headings, each scored by the room ahead, the zombies near where it
  // leads, live grenades, a drop item or the middle of the warehouse when it is safe, and the
  // last heading (no zig-zag). It never stands still: standing is camping, and campers get
  // zombies spawned on their own tile.
  auto* controller = playerNode->Get<PlayerController>();
  Vec2 pull(0);
  if (nearCount == 0) {
    float nearest = settings.pickupRadius;
    for (auto& root : scene.Roots()) {
      if (root->name != "DropItem" || !root->IsShown() || root->IsRemoving()) continue;
      const Vec2 d = Flat(root->Position() - me);
      if (glm::length(d) < nearest) {
        nearest = glm::length(d);
        pull = glm::normalize(d + Vec2(1e-4f, 0));
      }
    }
  }
  if (pull == Vec2(0) && glm::length(Flat(me)) > 2) pull = -glm::normalize(Flat(me)) * 0.4f;
  // Nobody in sight: go and find them rather than wait among the boxes for the spawns, along the
  // way round the boxes (straight at one behind a box only pushes into the box).
  if (!target && nearest) {
    const NavWorld& nav = scene.Ext<NavWorld>();
    if (nav.HasMesh()) {
      const std::vector<Vec3> path = nav.FindPath(me, nearest->Position());
      for (size_t k = 1; k < path.size(); ++k)
        if (const Vec2 d = Flat(path[k] - me); glm::length(d) > 0.3f) {
          hunt = glm::normalize(d);
          break;
        }
    }
    pull += hunt * settings.huntPull;
  }
  std::vector<Vec3> grenades;
  for (Grenade* g : scene.FindAll<Grenade>()) grenades.push_back(g->node().Position());

  // Camping check: little ground covered lately means heading off, away from where it stood.
  if (time.time >= campCheckAt_) {
    explore_ = glm::length(Flat(me) - campFrom_) < 1.8f ? glm::normalize(Flat(me) - campFrom_ + Vec2(1e-4f, 0)) : Vec2(0);
    campFrom_ = Flat(me);
    campCheckAt_ = time.time + 1.5;
  }

  // A heading that got the soldier nowhere (a pocket between boxes) is marked for a while; several
  // can be marked at once, so it cannot swap between two blocked ones in a dead end.
  if (heading_ >= 0 && time.time >= stuckCheckAt_) {
    if (glm::length(Flat(me) - stuckFrom_) < 0.2f) {
      badUntil_[heading_] = time.time + 2.0;
      heading_ = -1;
    }
    stuckFrom_ = Flat(me);
    stuckCheckAt_ = time.time + 0.3;
  }
  // Corners are traps: a little pull toward the middle of the warehouse at all times.
  const Vec2 toMiddle = glm::length(Flat(me)) > 1 ? -glm::normalize(Flat(me)) : Vec2(0);

  const bool inside = controller && controller->Blocked(me);
  float scores[16];
  Vec2 dirs[16];
  int bestIndex = -1;
  for (int i = 0; i < 16; ++i) {
    const float a = glm::radians(22.5f * static_cast<float>(i));
    const Vec2 dir(std::sin(a), std::cos(a));
    dirs[i] = dir;
    scores[i] = -std::numeric_limits<float>::max();
    // Room ahead: the first step (a box beside the soldier blocks it) and then every 0.6 m.
    // Caught inside something already: the controller lets it walk out, so any way with room
    // further on will do.
    float room = 0;
    for (float reach : {0.15f, 0.6f, 1.2f, 1.8f}) {
      if (controller && controller->Blocked(me + Vec3(dir.x, 0, dir.y) * reach)) {
        if (inside) continue;
        break;
      }
      room += 1;
    }
    if (room == 0 && !inside) continue;
    const Vec2 ahead = Flat(me) + dir * 1.5f;
    float threat = 0;
    for (Node* z : scene.FindAllTagged("enemy")) {
      if (z->IsRemoving()) continue;
      if (auto* e = z->Get<LivingEntity>(); e && e->IsDead()) continue;
      const float d = glm::length(Flat(z->Position()) - ahead);
      if (d < settings.dangerRadius) threat += 1.f / std::max(d, 0.3f);
    }
    for (const Vec3& g : grenades) {
      const float d = glm::length(Flat(g) - ahead);
      if (d < Grenade::kRadius + 1.5f) threat += 4.f / std::max(d, 0.3f);
    }
    scores[i] = room * 0.5f - threat * 2.5f + glm::dot(dir, pull) + glm::dot(dir, explore_) * 2.f +
                glm::dot(dir, toMiddle) * 0.4f +
                glm::dot(dir, glm::normalize(away + Vec2(1e-5f, 0))) * std::min(glm::length(away), 2.f);
    // One that led nowhere lately only loses to the others: with every way out tried, standing
    // still among zombies is the worst choice.
    if (time.time < badUntil_[i]) scores[i] -= 6;
    // Caught against a box, a way that is walled off at once is no way out, whatever waits on the
    // open side: it would stand there with a zombie inside its own boots, too close to shoot.
    if (room == 0) scores[i] -= 10;
    if (bestIndex < 0 || scores[i] > scores[bestIndex]) bestIndex = i;
  }
  // Keep a heading for a while unless it is walled off or clearly beaten: no dithering on the spot.
  if (bestIndex >= 0) {
    const bool headingOpen = heading_ >= 0 && scores[heading_] > -std::numeric_limits<float>::max() / 2;
    if (!headingOpen || time.time >= headingUntil_ || scores[bestIndex] > scores[heading_] + 1.5f) {
      heading_ = bestIndex;
      headingUntil_ = time.time + 0.5;
    }
  } else {
    heading_ = -1;
  }
  const Vec2 move = heading_ >= 0 ? dirs[heading_] : Vec2(0);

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
    // Behind the soldier the move pad walks forward and back, the aim pad turns and fires: face
    // the target, and step forward or back as the way out allows.
    const Vec3 f3 = playerNode->Forward();
    const Vec2 f(f3.x, f3.z);
    const Vec2 want = target ? Flat(target->Position() - me) : move;
    Vec2 moveStick(0);
    if (move != Vec2(0)) moveStick = {0, glm::dot(f, move) >= 0 ? 1.f : -1.f};
    const bool turn = want != Vec2(0) && (aim != Vec2(0) || !target);
    Sticks(moveStick, turn ? TurnStick(*playerNode, glm::normalize(want), time.frameCount) : Vec2(0));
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
  DesktopInput::Refresh();
}

Autopilot& InstallAutopilot(Engine& engine) {
  // Kept for the whole process: an engine holds its systems by plain pointer.
  static std::vector<std::unique_ptr<Autopilot>> bots;
  bots.push_back(std::make_unique<Autopilot>());
  Autopilot& bot = *bots.back();
  bot.order = 100;  // after the devices were sampled: its sticks win
  engine.AddSystem(&bot);
  InstallInput(engine);  // the frames sample the devices the bot's sticks are part of
  return bot;
}

}  // namespace ds

/*
 * Plays a zombie's arrival clips from OnStart, then whatever Enemy asks for through
 * AnimationActive. Both paths leave their choice in clipName, which the fade loops read again each
 * frame, so a newer choice redirects a fade already running. Until OnStart has found the clip
 * player, requests have no effect.
 */
#include "enemies/EnemyAnimation.h"

#include <algorithm>

#include "enemies/Enemy.h"
#include "state/EnemyHooks.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"

namespace ds {

namespace {
constexpr float kArrivalWalkSpeed = 1.5f;
}

void EnemyAnimation::OnStart() {
  enemyAnimation = Get<ClipPlayer>();
  EnemyRiseUpWalk(EnemyHooks::riseState() ? 0 : 1);
}

void EnemyAnimation::EnemyRiseUpWalk(int mode) {
  if (mode == 0) StartRoutine(IEnemyRiseUpWalk());
  else StartRoutine(IEnemyDropWalk());
}

// Climbs two parents because Enemy::OnCreate looks for this component on its first child's first
// child. A lethal hit clears hasTarget, so a dying zombie answers false.
bool EnemyAnimation::ZombieHasTarget() const {
  const Node* p = node().Parent();
  const Node* zombie = p ? p->Parent() : nullptr;
  const Enemy* e = zombie ? zombie->Get<Enemy>() : nullptr;
  return e && e->hasTarget;
}

// The list must not be empty, since no index would be valid; callers check first.
int EnemyAnimation::Pick(const std::vector<std::string>& list) {
  rndClip = Random::Range(0, static_cast<int>(list.size()));
  return rndClip;
}

void EnemyAnimation::AnimationActive(const std::string& type, const std::string& loopMode, float animationSpeed,
                                     const std::string& mode) {
  ClipPlayer* player = enemyAnimation.Get();
  if (!player) return;
  if (loopMode == "loop") player->wrapMode = WrapMode::Loop;
  else if (loopMode == "once") player->wrapMode = WrapMode::Once;

  auto choose = [&](const std::string& name) {
    player->defaultClip = name;
    clipName = name;
  };
  auto chooseFrom = [&](const std::vector<std::string>& list) {
    if (list.empty()) return;
    choose(list[static_cast<size_t>(Pick(list))]);
  };
  if (type == "run") choose(runClip);
  else if (type == "riseUp") choose(riseUpClip);
  else if (type == "attack") chooseFrom(attactClip);
  else if (type == "damage") chooseFrom(damageClip);
  else if (type == "walk") chooseFrom(walkClip);
  else if (type == "drop") chooseFrom(dropClip);
  else if (type == "die") chooseFrom(dieClip);

  // An unknown type or an empty list keeps the earlier clipName, which then plays again; the call
  // ends here only if nothing was ever chosen.
  if (clipName.empty()) return;
  if (mode == "cross") StartRoutine(CrossAnimation());
  player->SetSpeed(clipName, animationSpeed);
  player->Play();
}

void EnemyAnimation::Stop() {
  if (ClipPlayer* p = enemyAnimation.Get()) p->Stop();
}

Routine EnemyAnimation::CrossAnimation() {
  if (ClipPlayer* p = enemyAnimation.Get(); p && !attactClip.empty()) p->defaultClip = attactClip[0];
  float t = 0;
  do {
    t += time().deltaTime;
    if (ClipPlayer* p = enemyAnimation.Get(); p && !clipName.empty()) p->CrossFade(clipName);
    co_await NextFrame();
  } while (t < 0.8f);
}

Routine EnemyAnimation::WalkAfterArrival() {
  // Asked after the arrival wait, so a zombie killed meanwhile is not pulled from its death clip
  // into a walk.
  if (!ZombieHasTarget() || walkClip.empty()) co_return;
  ClipPlayer* p = enemyAnimation.Get();
  if (!p) co_return;
  const std::string& walk = walkClip[static_cast<size_t>(Pick(walkClip))];
  p->defaultClip = walk;
  p->wrapMode = WrapMode::Loop;
  clipName = walk;
  p->SetSpeed(walk, kArrivalWalkSpeed);
  float t = 0;
  do {
    t += time().deltaTime;
    if (ClipPlayer* q = enemyAnimation.Get()) q->CrossFade(clipName);
    co_await NextFrame();
  } while (t < 1.f);
}

Routine EnemyAnimation::IEnemyRiseUpWalk() {
  ClipPlayer* p = enemyAnimation.Get();
  if (!p) co_return;
  p->wrapMode = WrapMode::Once;
  p->defaultClip = riseUpClip;
  p->Play();
  // Leaves the last half second to the walk's fade: a 2 s clip waits 1.5 s, one under 0.5 s not at
  // all.
  co_await Seconds(std::max(0.f, p->ClipLength(riseUpClip) - 0.5f));
  co_await WalkAfterArrival();
}

Routine EnemyAnimation::IEnemyDropWalk() {
  ClipPlayer* p = enemyAnimation.Get();
  if (!p || dropClip.empty()) co_return;
  const std::string drop = dropClip[static_cast<size_t>(Random::Range(0, static_cast<int>(dropClip.size())))];
  p->wrapMode = WrapMode::Once;
  p->defaultClip = drop;
  p->Play();
  co_await Seconds(0.1);
  if (ClipPlayer* q = enemyAnimation.Get()) q->Stop();
  // Enemy::Drop falls from 15 to 0.9 at 20 a second, about 0.7 s, so a fall begun together with
  // this routine ends within the pause.
  co_await Seconds(1);
  if (ClipPlayer* q = enemyAnimation.Get()) q->Play();
  co_await Seconds(std::max(0.f, p->ClipLength(drop) - 0.5f));
  co_await WalkAfterArrival();
}

// The list is taken by value so that it lives in the routine across the waits. Clips run at speed
// 1, so a clip's length is its wait.
Routine EnemyAnimation::AnimationLinkPlay(std::vector<std::string> animationName) {
  for (const auto& kind : animationName) {
    AnimationActive(kind, "once", 1, "");
    ClipPlayer* p = enemyAnimation.Get();
    co_await Seconds(p ? p->ClipLength(clipName) : 0.f);
  }
}

}  // namespace ds

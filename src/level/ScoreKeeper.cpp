/*
 * Turns zombie-kill events into score from scene start until the player's death, keeping the
 * streak in the component and the total in a static that a process-state reset sets back to zero.
 */
#include "level/ScoreKeeper.h"

#include "state/LevelHooks.h"
#include "level/LivingEntity.h"
#include "level/Spawnable.h"
#include "state/MenuState.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"

namespace ds {

int ScoreKeeper::score = 0;
namespace {
const bool g_registered = ProcessState::Register([] { ScoreKeeper::score = 0; });
}

void ScoreKeeper::OnStart() {
  // The token is this component's, so a kill after the scene is gone reaches nobody.
  killSub_ = LevelHooks::zombieKillEvent().Subscribe([this] { OnEnemyKiller(); });
  if (Node* p = scene().FindTagged("Player"))
    if (auto* le = p->GetInChildren<LivingEntity>(true)) Listen(le->OnDeath, [this] { OnPlayerDeath(); });
}

void ScoreKeeper::OnEnemyKiller() {
  const double now = time().inFixedStep ? time().fixedTime : time().time;
  if (now < lastEnemyKillTime + streakExpiryTime) {
    // The count stops at 6, so quick kills in a row earn 1, 2, 4 and so on up to a bonus of 64,
    // then stay there.
    if (streakCount <= 5) streakCount += 1;
  } else {
    streakCount = 0;
  }
  lastEnemyKillTime = now;
  if (!MenuState::surivalMode) score += (1 << streakCount) + MenuState::selectLv + MenuState::prestigeLv + 5;
}

void ScoreKeeper::OnPlayerDeath() { killSub_.Reset(); }

}  // namespace ds

#include "level/Spawner.h"

#include "state/LevelState.h"

#include <cmath>

#include "state/LevelHooks.h"
#include "level/LivingEntity.h"
#include "level/Spawnable.h"
#include "map/MapGenerator.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "persistence/StoredValues.h"
#include "platform/core/Saturate.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerState.h"

namespace ds {

int Spawner::hardModWalkSpeedState = 0;
int Spawner::hardStateNum = 0;
bool Spawner::riseState = true;
Event<> EnemyEvents::OnDeathStatic;

namespace {
const bool g_registered = ProcessState::Register([] {
  Spawner::hardModWalkSpeedState = 0;
  Spawner::hardStateNum = 0;
  Spawner::riseState = true;
  EnemyEvents::OnDeathStatic.Clear();
});

float PingPong(float t, float length) {
  const float m = std::fmod(t, length * 2);
  return length - std::abs(m - length);
}
}  // namespace

Wave& Spawner::currentWave() {
  if (currentWaveIndex_ >= 0 && currentWaveIndex_ < static_cast<int>(waves.size())) return waves[currentWaveIndex_];
  return idle_;
}

double Spawner::Now() const { return time().inFixedStep ? time().fixedTime : time().time; }

void Spawner::OnStart() {
  if (waves.empty()) waves.emplace_back();
  // 1 to 3: the player, the camping watch, the map.
  if (Node* p = scene().FindTagged("Player")) {
    playerT = p;
    playerEntity = p->GetInChildren<LivingEntity>(true);
  } else {
    Log::Warn("spawner: no node tagged Player");
  }
  LevelState::dieNum = 0;
  startTime = Now();
  nextCampCheckTime = Now() + timeBetweenCampingChecks;
  if (playerT) campPositionOld = playerT->Position();
  if (playerEntity) Listen(playerEntity->OnDeath, [this] { OnPlayerDeath(); });
  if (auto* m = scene().Find<MapGenerator>()) {
    map = m;
    m->AttachTo(OnNewWave);  // the map must hear wave 1, whichever started first
  } else {
    Log::Warn("spawner: no map generator in the scene");
  }
  // 4.
  waves[0].moveSpeed = 1.2f;
  hardModWalkSpeedState = 0;
  hardStateNum = 0;
  // 5. Mode set-up.
  if (MenuState::requestMode) SetUpRequest();
  else if (MenuState::surivalMode) StartRoutine(SurivalPlay());
  else SetUpStage();
  // 6.
  NextWave();
}

void Spawner::NextWave() {
  if (currentWaveNumber >= 1) {
    if (result == "running") {
      result = "cleared";
      endTime = Now();
    }
    if (MenuState::requestMode) {
      const int n = MenuState::requestNowNumber;
      if (n >= 0 && n < static_cast<int>(MenuState::requestClearState.size())) MenuState::requestClearState[n] = 1;
      ClearState.Raise(1);
      LevelHooks::playSound2D("Level Completed", "Random");
    } else {
      LevelHooks::playSound2D("Level Completed", "Random");
      StageClear.Raise(1);
    }
    return;
  }
  currentWaveNumber += 1;
  if (currentWaveNumber - 1 < static_cast<int>(waves.size())) {
    currentWaveIndex_ = currentWaveNumber - 1;
    enemiesRemainingToSpawn = enemiesRemainingAlive = currentWave().enemyCount;
    OnNewWave.Raise(currentWaveNumber);
    ResetPlayerPosition();
  }
}

void Spawner::OnFixedStep() {
  if (isDisabled) return;
  const double now = Now();
  if (now > nextCampCheckTime && playerT) {
    nextCampCheckTime = now + timeBetweenCampingChecks;
    isCamping = glm::length(playerT->Position() - campPositionOld) < campThresholdDistance;
    campPositionOld = playerT->Position();
  }
  if (now >= nextStuckCheck_) {
    nextStuckCheck_ = now + 1;
    CheckStuck();
  }
  if ((enemiesRemainingToSpawn > 0 || currentWave().inifinte) && now > nextSpawnTimer) {
    if (liveZombies >= maxLiveZombies) return;  // wait for room
    enemiesRemainingToSpawn -= 1;
    nextSpawnTimer = now + currentWave().timeBetweenSpawns;
    StartRoutine(SpawnEnemy());
  }
}

Routine Spawner::SpawnEnemy() {
  const float spawnDelay = 1, tileFalshSpeed = 4;
  Node* tile = SpawnTile();
  const Vec3 tilePos = tile ? tile->Position() : Vec3(0);
  ++liveZombies;  // reserved now, so overlapping runs respect the cap
  co_await EndOfFrame();
  if (LevelHooks::areaLightMounted()) darkMode = false;
  Weak<Node> marker;
  if (!darkMode && targetAim) marker = scene().Spawn(targetAim, tilePos + Vec3(0, 0.1f, 0), QuatFromEuler({90, 45, 0}));
  for (float t = 0; t < spawnDelay;) {
    if (!darkMode && marker) marker->localScale = glm::mix(Vec3(0.5f), Vec3(2), PingPong(t * tileFalshSpeed, 1));
    t += time().deltaTime;
    co_await NextFrame();
  }
  if (marker) scene().Remove(marker.Get(), 0.1f);

  // Boss rule.
  int b = ReadStoredInt(Prefs(), keys::kPrestigeLevel, 0);
  if (b > 3 || MenuState::stageSelect == 4) b = 3;
  if (MenuState::selectLv == 13 && !MenuState::requestMode && !MenuState::surivalMode && enemiesRemainingToSpawn <= b) {
    --liveZombies;  // bosses report their own deaths and do not count against the cap
    if (MenuState::stageSelect == 4) {
      BossApear(bn);
      bn += 1;
    } else {
      BossApear(MenuState::stageSelect);
    }
    co_return;
  }

  DropState();
  if (enemies.empty()) {
    --liveZombies;
    Log::Warn("spawner: no zombie templates");
    co_return;
  }
  const Template& tpl = enemies[Random::Range(0, static_cast<int>(enemies.size()))];
  Node* zombie = scene().Spawn(tpl, tilePos + Vec3(0, 1, 0), Quat(1, 0, 0, 0));
  ++spawnedCount;
  bool counted = false;
  if (auto* le = zombie->GetInChildren<LivingEntity>(true)) {
    counted = true;
    Listen(le->OnDeath, [this] {
      --liveZombies;
      OnEnemyDeath();
    });
  }
  if (!counted) --liveZombies;
  Watch(*zombie);
  if (auto* z = zombie->GetInChildren<Spawnable>(true)) {
    AddDiffcultData(*z);
    Wave& w = currentWave();
    z->SetCharacteristics(w.moveSpeed, w.hitsToKillPlayer, health, w.skinColor);
  }
  if (zombieRiseSounds) scene().Spawn(zombieRiseSounds, tilePos, Quat(1, 0, 0, 0));
}

void Spawner::BossApear(int stage) {
  if (zombieRiseSounds) scene().Spawn(zombieRiseSounds);
  const int idx = stage - 1;
  if (idx < 0 || idx >= static_cast<int>(stageBoss.size()) || !stageBoss[idx]) {
    Log::Warn("spawner: no boss template for stage ", stage);
    // Nothing will report this death; count it so the level can still end.
    OnEnemyDeath();
    return;
  }
  Node* boss = scene().Spawn(stageBoss[idx]);
  ++spawnedCount;
  Watch(*boss);
  const int level = PlayerState::playerLvStatic;
  health = currentWave().enemyHealth + static_cast<float>(level);
  // The boss's damage builds on the spawner's working damage (the last zombie's), which keeps it.
  damage = damage + 4.f * static_cast<float>(level);
  if (auto* z = boss->GetInChildren<Spawnable>(true)) z->SetDamage(damage);
}

void Spawner::OnEnemyDeath() {
  enemiesRemainingAlive -= 1;
  MenuState::fpqpf = SatAdd(MenuState::fpqpf, 1);
  LevelState::dieNum = SatAdd(LevelState::dieNum, 1);
  if (enemiesRemainingAlive <= 0) NextWave();
}

void Spawner::OnPlayerDeath() {
  isDisabled = true;
  if (result == "running") {
    result = "failed";
    endTime = Now();
  }
}

double Spawner::PlayTime() const { return (endTime >= 0 ? endTime : Now()) - startTime; }

void Spawner::ResetPlayerPosition() {
  if (!playerT) return;
  MapGenerator* m = map.Get();
  // The tile under the origin, or the free tile nearest to it when a box stands there.
  Node* tile = m ? m->GetStartTile() : nullptr;
  const Vec3 p = (tile ? tile->Position() : Vec3(0)) + Vec3(0, 1, 0);
  if (auto* rb = playerT->Get<Rigidbody>()) rb->MovePosition(p);
  else playerT->SetPosition(p);
}

// A spawn never rises on or next to the soldier: the queue's next tile far enough away, and for a
// camper the nearest tile far enough away (the spawns still come to him).
Node* Spawner::SpawnTile() {
  MapGenerator* m = map.Get();
  if (!m) return nullptr;
  if (!playerT) return m->GetRandomOpenTile();
  const Vec3 at = playerT->Position();
  Node* tile = m->GetRandomOpenTileAwayFrom(at, minSpawnDistance);  // the queue moves on for a camper too
  if (isCamping) tile = m->GetNearestOpenTileAwayFrom(at, minSpawnDistance);
  return tile;
}

void Spawner::Watch(Node& enemy) {
  Watched w;
  w.node = &enemy;
  w.life = enemy.GetInChildren<LivingEntity>(true);
  w.mark = enemy.Position();
  w.since = Now();
  watched_.push_back(w);
}

void Spawner::CheckStuck() {
  const double now = Now();
  std::erase_if(watched_, [](const Watched& w) { return !w.node || w.node->IsRemoving() || !w.life || w.life->IsDead(); });
  Node* player = playerT.Get();
  MapGenerator* m = map.Get();
  if (!player || !m) return;
  const Vec3 me = player->Position();
  auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
  for (Watched& w : watched_) {
    Node& n = *w.node;
    const Vec3 p = n.Position();
    // Moving, striking, or standing in the open near him where he can shoot it: not stuck.
    const float d = flat(p, me);
    if (d < stuckNear || flat(p, w.mark) >= stuckMove || (d < stuckSeen && m->ClearLine(p, me))) {
      w.mark = p;
      w.since = now;
      continue;
    }
    if (now - w.since < stuckSeconds) continue;
    // Somewhere he can be seen from, so its way in is the straight one: behind a box from a
    // soldier tucked into a pocket it would only wait there again.
    // In a pocket the only such tile may be the one beside him.
    Node* tile = m->GetNearestOpenTileInSight(me, stuckNear + 0.5f);
    if (!tile) tile = m->GetNearestOpenTileInSight(me, 0.9f);
    if (!tile) tile = m->GetNearestOpenTileAwayFrom(me, minSpawnDistance);
    if (!tile) continue;
    const Vec3 to = tile->Position() + Vec3(0, 1, 0);
    Log::Info("spawner: ", n.name, " made no way for ", stuckSeconds, " s at (", p.x, ", ", p.z, ") with the soldier at (",
              me.x, ", ", me.z, "); moved to (", to.x, ", ", to.z, ")");
    NavAgent* agent = n.Get<NavAgent>();
    if (!(agent && agent->enabled() && agent->Warp(to))) n.SetPosition(to);
    ++relocatedCount;
    w.mark = to;
    w.since = now;
  }
}

}  // namespace ds

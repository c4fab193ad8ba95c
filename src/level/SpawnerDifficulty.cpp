// The spawner's rule book: mode set-up, dark mode, light flicker, survival escalation, and the
// health, damage and speed each zombie gets.
#include "state/LevelState.h"
#include "state/LevelHooks.h"
#include "level/Spawnable.h"
#include "level/Spawner.h"
#include "map/MapGenerator.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "persistence/StoredValues.h"
#include "platform/core/Strings.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/store/PrefStore.h"
#include "state/PlayerState.h"

namespace ds {
namespace {
// A field past the end reads as empty text, so a short record cannot index out of range.
std::string At(const std::vector<std::string>& f, size_t i) { return i < f.size() ? f[i] : std::string(); }
}  // namespace

// Must run before NextWave, which copies enemyCount into the spawner's remaining-enemy counters. A
// grade other than 1, 2 or 3 leaves the lighting, tile range and drop chance as they were.
void Spawner::SetUpRequest() {
  const auto record = SplitFields(LevelHooks::readRequestRecord(MenuState::requestNowNumber), ':');
  const int count = ParseIntOr(At(record, 6), 0);
  waves[0].enemyCount = waves[0].hitsToKillPlayer = count;
  // At player level 5 with 20 enemies this adds 5 * 20 * 0.2 = 20 health to each zombie.
  addHealth = static_cast<float>(PlayerState::playerLvStatic * count) * 0.2f;
  const auto cls = SplitFields(At(record, 4), '-');
  dataHard = {At(cls, 0), At(cls, 1)};
  MapGenerator* m = map.Get();
  if (dataHard[1] == "1") {
    DifficultyHard(false);
    hardStateNum = 0;
    if (m) m->TextureRange("1");
  } else if (dataHard[1] == "2") {
    // Range excludes its upper end, so 7, 8 and 9 give darkness: three requests in ten.
    DifficultyHard(Random::Range(0, 10) >= 7);
    hardStateNum = 1;
    if (m) m->TextureRange("2");
    dropPercent = 15;
  } else if (dataHard[1] == "3") {
    DifficultyHard(true);
    hardStateNum = 2;
    if (m) m->TextureRange("3");
    dropPercent = 25;
  }
}

void Spawner::SetUpStage() {
  const auto f = SplitFields(MenuState::stageData, ':');
  const std::string stage = At(f, 0);
  waves[0].enemyCount = waves[0].hitsToKillPlayer = ParseIntOr(At(f, 3), 0);
  const int lv = MenuState::selectLv;
  // On stages 3 and 4 this fast start lasts only until AddDiffcultData handles the first zombie,
  // because the "Normal" class set below writes an interval of 2 seconds.
  if (lv > 0 && lv % 4 == 0) waves[0].timeBetweenSpawns = 0.1f;
  addHealth = static_cast<float>(lv * PlayerState::playerLvStatic) * 0.4f;
  if (stage == "3" || stage == "4") {
    dataHard = {"Normal", "3"};
    DifficultyHard(false);
    // Draws of 71 to 99 pass, a 29 percent chance. The flicker routine started by the call above
    // keeps running in the dark.
    if (stage == "4" && Random::Range(0, 100) >= 71) DifficultyHard(true);
  } else {
    // AddDiffcultData has no branch for "Easy", so these zombies keep the wave's own pace and get
    // no class multiplier.
    dataHard[0] = "Easy";
    DifficultyHard(false);
  }
  dropPercent = MenuState::stageSelect * 10 - 10;
  // Only survival reads spawnTime, so this has no effect on a stage level; kept as the rule says.
  spawnTime -= 0.1f * static_cast<float>(Prefs().GetInt(keys::kSpawnReductionPoints, 0));
}

void Spawner::DifficultyHard(bool mode) {
  if (mode) {
    // SpawnEnemy reads this flag and shows no spawn marker while it is set.
    darkMode = true;
    if (Node* spot = playerSpot.Get()) {
      if (MenuState::requestMode || MenuState::stageSelect == 4) spot->Show();
    }
    if (Node* top = topLight.Get()) top->Hide();
    LevelHooks::darkLighting(scene(), 0.2f, 0.2f);
  } else {
    darkMode = false;
    if (Node* spot = playerSpot.Get()) spot->Hide();
    StartRoutine(LightCast());
  }
}

Routine Spawner::LightCast() {
  const int n = static_cast<int>(lights.size());
  if (n == 0) co_return;
  // Half the time one random light is switched off and the routine ends; otherwise one light is
  // chosen and flickers from then on.
  if (Random::Range(0, 2) == 0) {
    if (Light* l = lights[Random::Range(0, n)].Get()) l->node().Hide();
    co_return;
  }
  const int k = Random::Range(0, n);
  if (Light* l = lights[k].Get()) l->node().Show();
  for (;;) {
    const float intensity = Random::Range(0, 10) < 3 ? 8.f : 3.f;
    // Looked up again on each tick, because the light may have gone while the routine slept.
    if (Light* l = lights[k].Get()) l->intensity = intensity;
    co_await Seconds(0.1);
  }
}

Routine Spawner::SurivalPlay() {
  waves[0].hitsToKillPlayer = waves[0].enemyCount = 99999999;
  DifficultyHard(false);
  cT = 1;
  for (;;) {
    if (LevelHooks::levelStopped()) {
      co_await NextFrame();
      co_return;
    }
    // cT rises by one per second, so speed and spawn pace step every 20 seconds. The milestones
    // below must stay multiples of 20 or they would never be reached.
    if (cT % 20 == 0) {
      if (moveSpeed < 2.45f) moveSpeed += 0.05f;
      if (spawnTime > 1) spawnTime -= 0.05f;
      switch (cT) {
        case 120: hardStateNum = 1; damg = 1.1f; dropPercent = 5; break;
        case 240: hardStateNum = 1; damg = 1.2f; dropPercent = 10; break;
        case 360: hardStateNum = 2; damg = 1.3f; dropPercent = 15; break;
        case 480: hardStateNum = 2; damg = 1.4f; dropPercent = 20; break;
        case 600: hardStateNum = 2; damg = 1.5f; dropPercent = 30; break;
        default: break;
      }
    }
    cT += 1;
    co_await Seconds(1);
  }
}

void Spawner::DropState() {
  const int r = Random::Range(0, 100);
  // With dropPercent 15, draws 0 to 15 give false and 16 to 99 give true, so false comes up 16
  // times in 100.
  riseState = dropPercent < r;
}

// Runs before SetCharacteristics, which then reads the health and the wave speed written here. The
// damage member keeps the value without class multipliers, and BossApear builds on it.
void Spawner::AddDiffcultData(Spawnable& zombie) {
  const float level = static_cast<float>(PlayerState::playerLvStatic);
  Wave& w = currentWave();
  health = addHealth + (w.enemyHealth + level);
  damage = zombie.GetDamage() + 4 * level;
  zombie.SetDamage(damage);
  LevelState::requestDiff = 0;
  if (MenuState::surivalMode) {
    waves[0].timeBetweenSpawns = spawnTime;
    waves[0].moveSpeed = moveSpeed;
    // The chance of the tougher branch grows with time: at cT 100 it is 10 percent, and from 1000
    // on it is certain.
    if (Random::Range(0, 1000) >= cT) {
      zombie.SetDamage(damage * damg);
    } else {
      damg = 1.5f;
      health *= 1.5f;
    }
    return;
  }
  const std::string& cls = dataHard[0];
  const std::string& grade = dataHard[1];
  if (cls == "Normal") {
    waves[0].timeBetweenSpawns = 2;
    // Gives 1.5 to 1.6 in steps of 0.01, drawn again for each zombie.
    waves[0].moveSpeed = 1.5f + 0.01f * static_cast<float>(Random::Range(0, 11));
    zombie.SetDamage(damage * 1.1f);
    if (grade == "1") {
      health *= 1.2f;
      LevelState::requestDiff = 1;
    } else if (grade == "2") {
      health *= 1.4f;
      LevelState::requestDiff = 1;
    } else if (grade == "3") {
      health *= 1.6f;
      LevelState::requestDiff = 2;
    }
  } else if (cls == "Hard") {
    waves[0].timeBetweenSpawns = 1.5f;
    waves[0].moveSpeed = 1.8f + 0.02f * static_cast<float>(Random::Range(0, 11));
    hardModWalkSpeedState = 1;
    if (grade == "1") {
      health *= 1.8f;
      zombie.SetDamage(damage * 1.4f);
    } else if (grade == "2") {
      health *= 2;
      zombie.SetDamage(damage * 1.6f);
    } else if (grade == "3") {
      health *= 2.2f;
      zombie.SetDamage(damage * 1.8f);
    }
    LevelState::requestDiff = 2;
  }
  const float prestige = static_cast<float>(ReadStoredInt(Prefs(), keys::kPrestigeLevel, 0));
  const float attack = static_cast<float>(ReadStoredInt(Prefs(), keys::kAttackBonusPoints, 0));
  // The attack points are added last so prestige does not multiply them: health 35 at prestige 2
  // with 10 points gives 35 * 3.4 + 10 = 129.
  health = health * (prestige * 1.2f + 1) + attack;
}

}  // namespace ds

#pragma once
// Drives a level: reads the menu's choice (a stage level, a request or survival), runs the single
// wave, places zombies one at a time on open tiles behind a flashing marker, turns the last
// spawns of a stage's final level into bosses, counts deaths and announces the wave's start and
// the level's end. The difficulty rules live in SpawnerDifficulty.cpp.
#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"

namespace ds {

class LivingEntity;
class Light;
class MapGenerator;
class Node;
class Spawnable;

struct Wave {
  bool inifinte = false;
  int enemyCount = 10;
  float timeBetweenSpawns = 1;
  float moveSpeed = 1.2f;
  int hitsToKillPlayer = 10;
  float enemyHealth = 10;
  Vec4 skinColor{0.45f, 0.6f, 0.4f, 1};
};

class Spawner : public Component {
 public:
  // Scene content.
  std::vector<Wave> waves{Wave{}};
  std::vector<Template> enemies;
  std::vector<Template> stageBoss;  // by stage − 1
  Template zombieRiseSounds;
  Template targetAim;
  std::vector<Weak<Light>> lights;
  Weak<Node> playerSpot, topLight;
  // At most this many spawned zombies alive at once: past it, spawns wait (the crowd update
  // grows faster than linearly, and survival never stops spawning).
  int maxLiveZombies = 200;
  // Zombies rise no nearer than this to the soldier (camping spawns come to the nearest tile
  // that far away).
  float minSpawnDistance = 4;
  // A zombie or boss out of striking reach of the soldier (farther than stuckNear), not in the
  // open within stuckSeen of him, that has not moved stuckMove in stuckSeconds is stuck (off the
  // mesh, wedged, waiting behind a box he hides behind): it is put back on the mesh on the
  // nearest tile in his sight a little farther away than that, else on the nearest tile a spawn
  // may use.
  float stuckSeconds = 10;
  float stuckNear = 1.2f;
  float stuckSeen = 6;
  float stuckMove = 1;

  Weak<LivingEntity> playerEntity;
  Weak<Node> playerT;
  Weak<MapGenerator> map;

  int currentWaveNumber = 0;
  int enemiesRemainingToSpawn = 0;
  int enemiesRemainingAlive = 0;
  double nextSpawnTimer = 0;
  float timeBetweenCampingChecks = 2;
  float campThresholdDistance = 1.5f;
  double nextCampCheckTime = 0;
  Vec3 campPositionOld{0};
  bool isCamping = false;
  bool isDisabled = false;
  int bn = 1;

  // Difficulty working values.
  float addHealth = 4;
  std::array<std::string, 2> dataHard{};
  int dropPercent = 0;
  bool darkMode = false;
  float spawnTime = 2.5f;
  float moveSpeed = 1.2f;
  float damg = 1;
  int cT = 1;
  float health = 0;
  float damage = 0;

  std::string result = "running";  // "cleared" once the level is done, "failed" when the player died
  double startTime = 0;
  double endTime = -1;
  double PlayTime() const;  // game seconds from start-up to the level's end (or now)

  int liveZombies = 0;  // spawned and not yet dead
  int spawnedCount = 0; // zombies and bosses placed this level
  int relocatedCount = 0;  // stuck ones put back near the soldier

  Event<int> OnNewWave;
  Event<int> ClearState;
  Event<int> StageClear;

  // Process-wide.
  static int hardModWalkSpeedState;
  static int hardStateNum;
  static bool riseState;

  // The wave being played (waves[0] once started); writes reach the scene's wave record.
  Wave& currentWave();

  void OnStart() override;
  void OnFixedStep() override;
  void NextWave();
  void OnEnemyDeath();
  void OnPlayerDeath();
  void ResetPlayerPosition();
  void BossApear(int stage);
  // Puts stuck zombies and bosses back near the soldier (run every second).
  void CheckStuck();

  // Difficulty rules.
  void DifficultyHard(bool mode);
  void DropState();
  void AddDiffcultData(Spawnable& zombie);

 private:
  double Now() const;
  Routine SpawnEnemy();
  Routine LightCast();
  Routine SurivalPlay();
  void SetUpRequest();
  void SetUpStage();
  void Watch(Node& enemy);
  Node* SpawnTile();
  int currentWaveIndex_ = -1;
  Wave idle_;
  struct Watched {
    Weak<Node> node;
    Weak<LivingEntity> life;
    Vec3 mark{0};
    double since = 0;
  };
  std::vector<Watched> watched_;
  double nextStuckCheck_ = 0;
};

}  // namespace ds

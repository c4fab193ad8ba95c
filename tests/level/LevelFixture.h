#pragma once
// A Game-scene world (map generator, spawner, score keeper) around a stand-in player, stepped
// headless. Tests set the menu's choice before Start().
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "level/LivingEntity.h"
#include "level/PlaceholderZombie.h"
#include "level/ScoreKeeper.h"
#include "level/Spawner.h"
#include "map/MapGenerator.h"
#include "support/TestEngine.h"

namespace ds::test {

struct Level {
  TestEngine t;
  Node* player = nullptr;
  LivingEntity* playerLife = nullptr;
  Spawner* spawner = nullptr;
  MapGenerator* map = nullptr;
  std::vector<int> newWave, stageClear, clearState;
  std::vector<Subscription> subs;

  void Start() {
    t.Start([&](Scene& s) {
      player = &s.CreateNode("Player");
      player->tag = "Player";
      playerLife = &player->Add<LivingEntity>();
      playerLife->startingHealth = 100000;
      BuildGameWorld(s);
    }, "Game", 2);
    spawner = t.scene().Find<Spawner>();
    map = t.scene().Find<MapGenerator>();
    subs.push_back(spawner->OnNewWave.Subscribe([this](int w) { newWave.push_back(w); }));
    subs.push_back(spawner->StageClear.Subscribe([this](int v) { stageClear.push_back(v); }));
    subs.push_back(spawner->ClearState.Subscribe([this](int v) { clearState.push_back(v); }));
  }

  // Lethal hits on every live zombie and boss.
  int KillAll() {
    int n = 0;
    for (auto* z : t.scene().FindAll<PlaceholderZombie>())
      if (!z->IsDead()) {
        z->TakeHit(1e6f, z->node().Position(), Vec3(0, 0, 1));
        ++n;
      }
    return n;
  }
  bool Ended() const { return !stageClear.empty() || !clearState.empty(); }
  // Kills everything once a second until the level ends or `limit` seconds pass.
  void PlayOut(double limit = 200) {
    for (double s = 0; s < limit && !Ended(); s += 1) {
      t.Seconds(1);
      KillAll();
    }
    t.Frames(2);
  }
};

}  // namespace ds::test

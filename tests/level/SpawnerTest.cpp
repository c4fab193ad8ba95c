/*
 * Runs the spawner inside a headless level and checks what it spawns, where, when it stops and how
 * the difficulty rules change it. The tests set the menu state or a request record first, start
 * the level, and then replace templates or settings on the spawner before stepping frames. Probe
 * components record the spawns, while the level fixture gathers the end events. Rules that involve
 * chance are checked by counting over many runs or by a permitted range.
 */
#include <gtest/gtest.h>

#include "state/LevelState.h"
#include "LevelFixture.h"
#include "persistence/LevelFiles.h"
#include "state/LevelHooks.h"
#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "state/PlayerState.h"

namespace ds {
namespace {

// Records what each spawn made, in order, and where.
struct Probe : Component {
  std::vector<std::string>* log = nullptr;
  std::vector<Vec3>* where = nullptr;
  std::string what;
  // Both lists grow together, so one index gives the name and the place of the same spawn. The
  // template has to fill in the pointers before this runs.
  void OnStart() override {
    log->push_back(what);
    where->push_back(node().Position());
  }
};

struct ProbeSpawner {
  std::vector<std::string> log;
  std::vector<Vec3> where;
  // The template captures this object, which must therefore stay in place for as long as the
  // spawner can still use the template.
  Template Make(const std::string& what, bool boss) {
    return Template(what, [this, what, boss](Node& root) {
      auto& z = root.Add<PlaceholderZombie>();
      z.isBoss = boss;
      auto& p = root.Add<Probe>();
      p.log = &log;
      p.where = &where;
      p.what = what;
    });
  }
  // Call this after the level has started, when the spawner exists, and before its first spawn.
  // The old bosses are cleared so that the boss of stage s sits at index s - 1.
  void Install(Spawner& sp) {
    sp.enemies = {Make("Z", false)};
    sp.stageBoss.clear();
    for (int s = 1; s <= 4; ++s) sp.stageBoss.push_back(Make("B" + std::to_string(s), true));
  }
};

TEST(Spawner, LastLevelOfAStageEndsWithBosses) {
  struct Case {
    int stage;
    int prestige;
    int count;
    std::vector<std::string> spawns;
  };
  const Case cases[] = {
      {1, 0, 3, {"Z", "Z", "B1"}},
      {2, 5, 5, {"Z", "B2", "B2", "B2", "B2"}},
      {3, 2, 4, {"Z", "B3", "B3", "B3"}},
      {4, 0, 5, {"Z", "B1", "B2", "B3", "B4"}},
  };
  // Bosses take the last places of the count rather than adding to it. Prestige 0, 2 and 5 bring
  // one, three and four of the stage's own boss, so five spawns at prestige 5 are one Z and four
  // B2. Stage 4 brings the boss of each stage once instead.
  for (const Case& c : cases) {
    test::Level lv;
    lv.t.store.SetInt(keys::kPrestigeLevel, c.prestige);
    MenuState::stageSelect = c.stage;
    // Levels count from zero here, so 13 is the fourteenth and last of a stage.
    MenuState::selectLv = 13;
    MenuState::stageData = std::to_string(c.stage) + ":x:y:" + std::to_string(c.count) + ":9:7:5";
    lv.Start();
    ProbeSpawner probe;
    probe.Install(*lv.spawner);
    // Nothing is killed during this wait, so the whole order, bosses included, must come out on
    // time alone.
    lv.t.Seconds(3 * c.count + 2);
    EXPECT_EQ(probe.log, c.spawns) << "stage " << c.stage;
    lv.PlayOut(20);
    EXPECT_EQ(lv.stageClear, std::vector<int>{1}) << "a boss killed last ends the level, stage " << c.stage;
    EXPECT_EQ(LevelState::dieNum, c.count);
  }
}

TEST(Spawner, SpawnsKeepTheirDistanceAndACamperGetsThemAtTheNearestTileThatFar) {
  test::Level lv;
  MenuState::stageSelect = 1;
  MenuState::selectLv = 0;
  MenuState::stageData = "1:x:y:12:11:9:3";
  lv.Start();
  ProbeSpawner probe;
  probe.Install(*lv.spawner);
  lv.t.Frames(1);
  const float keep = lv.spawner->minSpawnDistance;
  auto flat = [](Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); };
  const Vec3 home = lv.player->Position();
  // Keep walking for 5 s: no camping, and no spawn rises near where the player was when its
  // marker went down, a second before the zombie.
  std::vector<Vec3> trail;
  // Holds the loop frame in which each spawn first showed up, to be matched with the player's
  // trail below.
  std::vector<int> madeAt;
  for (int i = 0; i < 300; ++i) {
    // The player moves from 4 units left of home to nearly 4 units right of it in 300 steps of
    // 8/300.
    lv.player->SetPosition(home + Vec3(-4 + i * (8.f / 300), 0, 0));
    trail.push_back(lv.player->Position());
    lv.t.Frames(1);
    while (madeAt.size() < probe.where.size()) madeAt.push_back(i);
  }
  EXPECT_FALSE(lv.spawner->isCamping);
  const size_t moving = probe.where.size();
  ASSERT_GE(moving, 2u);
  for (size_t k = 0; k < moving; ++k) {
    // A spawn seen in frame 100 is measured against the player's place in frame 39, when its tile
    // was picked.
    const int chosen = madeAt[k] - 61;  // the routine's first frame: one second of frames earlier
    ASSERT_GE(chosen, 0);
    // The slack of 0.1 is less than four frames of walking.
    EXPECT_GE(flat(trail[static_cast<size_t>(chosen)], probe.where[k]), keep - 0.1f) << "spawn " << k;
  }
  // Then stand still: after the next check every spawn comes to the one tile nearest the player
  // that is far enough away.
  lv.player->SetPosition(home);
  lv.t.Seconds(5);
  EXPECT_TRUE(lv.spawner->isCamping);
  // Spawns up to here may have been placed before the camping check took effect, so only later
  // ones are compared.
  const size_t before = probe.where.size();
  lv.t.Seconds(4);
  ASSERT_GT(probe.where.size(), before + 1);
  const Vec3 first = probe.where[before];
  EXPECT_GE(flat(first, home), keep);
  // The upper bound shows that the tile is a near one, not just any tile beyond the minimum
  // distance.
  EXPECT_LT(flat(first, home), keep + 1.5f);
  for (size_t i = before; i < probe.where.size(); ++i) EXPECT_NEAR(flat(probe.where[i], first), 0, 1e-4f);
}

TEST(Spawner, PlayerDeathStopsSpawningAndRequestClearMarksTheCard) {
  test::Level lv;
  MenuState::requestMode = true;
  MenuState::requestNowNumber = 2;
  LevelHooks::writeRequestRecord(2, "0:2:Co:Job:Hard-3:10x9:3:500");
  lv.Start();
  lv.t.Frames(1);
  EXPECT_EQ(lv.map->currentMap.mapSize, (Coord{10, 9}));
  EXPECT_TRUE(lv.spawner->darkMode);
  EXPECT_EQ(Spawner::hardStateNum, 2);
  EXPECT_EQ(lv.map->tileTextureRange, (std::array<int, 2>{8, 12}));
  lv.PlayOut(30);
  EXPECT_EQ(lv.clearState, std::vector<int>{1});
  // A request reports its end through ClearState alone; StageClear belongs to stage levels.
  EXPECT_TRUE(lv.stageClear.empty());
  EXPECT_EQ(MenuState::requestClearState[2], 1);
  EXPECT_EQ(MenuState::fpqpf, 3);

  test::Level dying;
  MenuState::stageSelect = 1;
  // With 50 zombies to come, the spawner is still far from done when the player dies, so a halt
  // can only come from the death.
  MenuState::stageData = "1:x:y:50:9:7:3";
  dying.Start();
  dying.t.Seconds(3);
  const int spawned = dying.spawner->spawnedCount;
  dying.playerLife->TakeDamage(1e9f);
  dying.t.Seconds(10);
  EXPECT_TRUE(dying.spawner->isDisabled);
  EXPECT_LE(dying.spawner->spawnedCount, spawned + 1);  // only a run already under way may still place one
}

// A zombie stand-in whose damage the rules rewrite.
struct FakeZombie : Spawnable {
  float damage = 1;
  void SetCharacteristics(float, int, float, Vec4) override {}
  float GetDamage() const override { return damage; }
  void SetDamage(float d) override { damage = d; }
};

TEST(Difficulty, ClassesAndGradesTable) {
  struct Case {
    const char* cls;
    const char* grade;
    int level, prestige, attack;
    float addHealth;
    float health, damage;
    int requestDiff;
    float interval, speedMin, speedMax;
  };
  // Base health 10, zombie damage 1, a wave interval of 1.5 s.
  const Case cases[] = {
      {"Easy", "", 1, 2, 3, 0, 40.4f, 5, 0, 1.5f, 1.2f, 1.2f},  // (0 + 10 + 1) × 3.4 + 3
      {"Easy", "", 0, 0, 0, 2, 12, 1, 0, 1.5f, 1.2f, 1.2f},
      {"Normal", "1", 0, 0, 0, 0, 12, 1.1f, 1, 2, 1.5f, 1.6f},
      {"Normal", "2", 0, 0, 0, 0, 14, 1.1f, 1, 2, 1.5f, 1.6f},
      {"Normal", "3", 1, 0, 0, 0, 17.6f, 5.5f, 2, 2, 1.5f, 1.6f},
      {"Hard", "1", 0, 0, 0, 0, 18, 1.4f, 2, 1.5f, 1.8f, 2.0f},
      {"Hard", "2", 0, 0, 0, 0, 20, 1.6f, 2, 1.5f, 1.8f, 2.0f},
      {"Hard", "3", 0, 1, 0, 0, 48.4f, 1.8f, 2, 1.5f, 1.8f, 2.0f},  // 22 × 2.2
  };
  for (const Case& c : cases) {
    test::TestEngine t;
    Spawner* sp = nullptr;
    t.Start([&](Scene& s) { sp = &s.CreateNode("Spawner").Add<Spawner>(); });
    PlayerState::playerLvStatic = c.level;
    t.store.SetInt(keys::kPrestigeLevel, c.prestige);
    t.store.SetInt(keys::kAttackBonusPoints, c.attack);
    sp->waves[0].timeBetweenSpawns = 1.5f;
    sp->dataHard = {c.cls, c.grade};
    sp->addHealth = c.addHealth;
    // No row expects 7, so the check below passes only if the call writes this value.
    LevelState::requestDiff = 7;
    FakeZombie z;
    sp->AddDiffcultData(z);
    const std::string name = std::string(c.cls) + " " + c.grade;
    // Class and grade add to the base before prestige multiplies it by 1 + 1.2 × prestige: Hard 3
    // makes 10 + 12 = 22, and prestige 1 makes that 48.4. Attack points are added last,
    // unmultiplied.
    EXPECT_NEAR(sp->health, c.health, 1e-3f) << name;
    // The rows at level 1 work from a damage of 5 instead of 1, so Normal 3 gives 5 × 1.1 = 5.5.
    EXPECT_NEAR(z.damage, c.damage, 1e-4f) << name;
    EXPECT_EQ(LevelState::requestDiff, c.requestDiff) << name;
    EXPECT_FLOAT_EQ(sp->waves[0].timeBetweenSpawns, c.interval) << name;
    EXPECT_GE(sp->waves[0].moveSpeed, c.speedMin - 1e-5f) << name;
    EXPECT_LE(sp->waves[0].moveSpeed, c.speedMax + 1e-5f) << name;
    EXPECT_EQ(Spawner::hardModWalkSpeedState, std::string(c.cls) == "Hard" ? 1 : 0) << name;
  }
}

TEST(Difficulty, StageSetUpDarknessRushLevelsAndDrops) {
  int darkStage4 = 0;
  for (int run = 0; run < 200; ++run) {
    test::Level lv;
    Random::Seed(run);
    // Even runs play stage 4, which gives the 100 samples for the darkness count; odd runs go
    // round stages 1 to 3, as run 1 is stage 2 and run 3 is stage 1.
    const int stage = run % 2 == 0 ? 4 : 1 + run % 3;
    MenuState::stageSelect = stage;
    MenuState::selectLv = 4;  // level 5: a rush level
    MenuState::stageData = std::to_string(stage) + ":x:y:5:9:7:3";
    lv.Start();
    lv.map->buildNavMesh = false;  // not needed here, and the costliest part of a build
    lv.t.Frames(1);
    if (stage == 4) {
      darkStage4 += lv.spawner->darkMode ? 1 : 0;
    } else {
      EXPECT_FALSE(lv.spawner->darkMode) << "stage " << stage;
    }
    // Stage 1 gives 0 and stage 4 gives 30.
    EXPECT_EQ(lv.spawner->dropPercent, stage * 10 - 10);
    if (stage <= 2) {
      EXPECT_FLOAT_EQ(lv.spawner->waves[0].timeBetweenSpawns, 0.1f);
    }
    if (run >= 12) continue;  // the rest only counts darkness
    lv.t.Seconds(1.5);
    // Stages 3 and 4 are Normal 3: the first zombie's set-up writes the 2 s interval.
    EXPECT_FLOAT_EQ(lv.spawner->waves[0].timeBetweenSpawns, stage >= 3 ? 2.f : 0.1f) << "stage " << stage;
  }
  EXPECT_GT(darkStage4, 15);  // about 29 in 100
  EXPECT_LT(darkStage4, 45);

  test::TestEngine t;
  Spawner* sp = nullptr;
  t.Start([&](Scene& s) { sp = &s.CreateNode("Spawner").Add<Spawner>(); });
  sp->dropPercent = 0;
  int drops = 0;
  // One in a hundred of 20000 is about 200, and the bounds below leave 80 on either side for
  // chance.
  for (int i = 0; i < 20000; ++i) {
    sp->DropState();
    drops += Spawner::riseState ? 0 : 1;
  }
  EXPECT_GT(drops, 120);  // one in a hundred still drops from above
  EXPECT_LT(drops, 280);
}

TEST(Difficulty, RequestGradesSetDarknessModelsAndTiles) {
  struct Case {
    const char* cls;
    int minDark, maxDark;  // of 60 plays
    int hardState, drop;
    std::array<int, 2> tiles;
  };
  const Case cases[] = {{"Easy-1", 0, 0, 0, 0, {0, 3}}, {"Normal-2", 8, 30, 1, 15, {3, 8}}, {"Hard-3", 60, 60, 2, 25, {8, 12}}};
  for (const Case& c : cases) {
    int dark = 0;
    for (int run = 0; run < 60; ++run) {
      test::Level lv;
      // A fixed seed for each run makes the dark count the same every time the test is run.
      Random::Seed(run + 1);
      MenuState::requestMode = true;
      LevelHooks::writeRequestRecord(0, std::string("0:0:Co:Job:") + c.cls + ":10x9:3:500");
      lv.Start();
      lv.map->buildNavMesh = false;
      lv.t.Frames(1);
      dark += lv.spawner->darkMode ? 1 : 0;
      EXPECT_EQ(Spawner::hardStateNum, c.hardState) << c.cls;
      EXPECT_EQ(lv.spawner->dropPercent, c.drop) << c.cls;
      EXPECT_EQ(lv.map->tileTextureRange, c.tiles) << c.cls;
    }
    EXPECT_GE(dark, c.minDark) << c.cls;
    EXPECT_LE(dark, c.maxDark) << c.cls;
  }
}

TEST(Difficulty, SurvivalHardensOnItsMilestones) {
  test::Level lv;
  MenuState::surivalMode = true;
  lv.Start();
  lv.spawner->enemies.clear();  // the rules alone: spawns find no template
  struct Mark {
    double at;
    int hardState;
    float damg;
    int drop;
  };
  const Mark marks[] = {{110, 0, 1, 0}, {125, 1, 1.1f, 5}, {245, 1, 1.2f, 10}, {365, 2, 1.3f, 15},
                        {485, 2, 1.4f, 20}, {605, 2, 1.5f, 30}};
  double now = 0;
  for (const Mark& m : marks) {
    // Time carries over between marks, so only the difference is run: 15 s from 110 to 125. Apart
    // from the first, each mark lies 5 s past a multiple of two minutes, just after a step in
    // difficulty.
    lv.t.engine->RunSeconds(m.at - now, 0.1f);
    now = m.at;
    EXPECT_EQ(Spawner::hardStateNum, m.hardState) << m.at;
    EXPECT_EQ(lv.spawner->dropPercent, m.drop) << m.at;
    if (lv.spawner->damg != 1.5f || m.damg == 1.5f) {  // a lucky spawn may set 1.5 early
      EXPECT_FLOAT_EQ(lv.spawner->damg, m.damg) << m.at;
    }
    EXPECT_NEAR(lv.spawner->cT, m.at + 1, 1.5);
  }
  // This brings the clock to 725 s, well past the last mark.
  lv.t.engine->RunSeconds(120, 0.1f);
  EXPECT_NEAR(lv.spawner->moveSpeed, 2.5f, 1e-4f);
  EXPECT_NEAR(lv.spawner->spawnTime, 0.95f, 1e-4f);
  EXPECT_EQ(lv.spawner->waves[0].enemyCount, 99999999);
  EXPECT_EQ(lv.map->currentMap.mapSize, (Coord{13, 10}));
  EXPECT_LE(lv.spawner->liveZombies, lv.spawner->maxLiveZombies);
}

}  // namespace
}  // namespace ds

// Levels end and start fairly, played through the program's own set-up: the bot with the weakest
// gun clears a sample of levels when it cannot die (nothing is left out of reach, no boss heals
// faster than it is shot), and an idle soldier on the first level lives well past 20 s with no
// zombie rising near him. tests/soak/LevelEndsSoakTest.cpp plays every level and request grade.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "persistence/LevelFiles.h"
#include "level/Spawner.h"
#include "support/BotPlay.h"

namespace ds {
namespace {

test::BotPlay WeakestGun(const std::string& choice, int stage, int level) {
  test::BotPlay play;
  play.choice = choice;
  play.progress = ProgressBefore(stage, level);
  play.progress.carbineLevel = 1;  // a player who never upgraded
  play.sturdy = true;
  play.cap = 900;
  return play;
}

TEST(LevelEnds, TheBotWithTheWeakestGunClearsASampleWhenItCannotDie) {
  struct Case {
    std::string choice;
    int stage, level;  // whose progress the soldier has
    std::string record;
  };
  const Case cases[] = {
      {"stage:1:5", 1, 5, ""},     // every zombie at once
      {"stage:3:14", 3, 14, ""},   // the healing boss
      {"request:2", 2, 1, "0:2:Deadstock Logistics:Clear the floor:Hard-2:12x9:10:900"},
  };
  for (const Case& c : cases) {
    test::BotPlay play = WeakestGun(c.choice, c.stage, c.level);
    play.requestRecord = c.record;
    const LevelReport r = test::PlayLevel(play);
    EXPECT_EQ(r.result, "cleared") << c.choice << ": " << r.kills << " of " << r.spawned << " killed in "
                                   << r.playTime << " s, " << r.alive << " alive, " << r.relocated << " moved";
    std::printf("%s: %s in %.0f s, %d kills, %d moved back\n", c.choice.c_str(), r.result.c_str(), r.playTime, r.kills,
                r.relocated);
  }
}

TEST(FairStart, AnIdleSoldierOnTheFirstLevelLivesWellPastTwentySecondsAndNothingRisesNextToHim) {
  test::BotPlay play;
  play.autoplay = false;
  play.cap = 400;
  std::vector<std::pair<Weak<Node>, float>> seen;  // each zombie and its distance from the soldier when first seen
  std::vector<float> risen;
  float keep = 0;
  play.watch = [&](Engine& engine) {
    Scene* s = engine.ActiveScene();
    Node* me = s ? s->FindTagged("Player") : nullptr;
    if (auto* sp = s ? s->Find<Spawner>() : nullptr) keep = sp->minSpawnDistance;
    if (!me) return true;
    // A zombie waits 2.5 s before it walks, so once a second sees it where it rose.
    for (Node* z : s->FindAllTagged("enemy")) {
      bool known = false;
      for (auto& [w, d] : seen) known = known || w.Get() == z;
      if (known) continue;
      const float d = glm::length(Vec2(z->Position().x - me->Position().x, z->Position().z - me->Position().z));
      seen.emplace_back(z, d);
      risen.push_back(d);
    }
    return true;
  };
  const LevelReport r = test::PlayLevel(play);
  EXPECT_EQ(r.result, "failed") << "the zombies still catch a soldier who never moves";
  EXPECT_GE(r.playTime, 30) << "an idle soldier on 1-1 died after " << r.playTime << " s";
  ASSERT_FALSE(risen.empty());
  for (float d : risen) EXPECT_GE(d, keep - 0.01f) << "a zombie rose " << d << " m from the soldier";
  std::printf("idle on 1-1: died after %.1f s; %zu zombies rose, the nearest %.1f m away\n", r.playTime, risen.size(),
              [&] {
                float m = 1e9f;
                for (float d : risen) m = std::min(m, d);
                return m;
              }());
}

}  // namespace
}  // namespace ds

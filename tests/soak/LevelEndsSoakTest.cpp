// Every stage level and every request class and grade, played by the bot with the weakest gun and
// a soldier who cannot die, with a long cap: each must end in a clear (no zombie left out of
// reach, no boss that heals faster than it is shot). Opt-in (label soak). DS_LEVEL_ENDS_ONLY=S:L
// plays that one stage level.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "persistence/LevelFiles.h"
#include "support/BotPlay.h"

namespace ds {
namespace {

constexpr double kCap = 1800;

test::BotPlay Sturdy(const std::string& choice, const PlayerProgress& progress) {
  test::BotPlay play;
  play.choice = choice;
  play.progress = progress;
  play.progress.carbineLevel = 1;
  play.sturdy = true;
  play.cap = kCap;
  return play;
}

void ExpectCleared(const std::string& what, const LevelReport& r) {
  std::printf("%s: %s in %.0f s, %d of %d killed, %d moved back\n", what.c_str(), r.result.c_str(), r.playTime, r.kills,
              r.spawned, r.relocated);
  EXPECT_EQ(r.result, "cleared") << what << ": " << r.kills << " of " << r.spawned << " killed, " << r.alive
                                 << " alive after " << r.playTime << " s";
}

TEST(LevelEndsSoak, EveryStageLevelEnds) {
  const char* only = std::getenv("DS_LEVEL_ENDS_ONLY");
  for (int s = 1; s <= kStageCount; ++s)
    for (int l = 1; l <= kLevelsPerStage; ++l) {
      const std::string choice = "stage:" + std::to_string(s) + ":" + std::to_string(l);
      if (only && choice != std::string("stage:") + only) continue;
      ExpectCleared(choice, test::PlayLevel(Sturdy(choice, ProgressBefore(s, l))));
    }
}

TEST(LevelEndsSoak, EveryRequestClassAndGradeEnds) {
  // The soldier a request meets: boards follow the player level, so take stage 3's.
  const PlayerProgress progress = ProgressBefore(3, 1);
  int card = 0;
  for (const char* cls : {"Easy", "Normal", "Hard"})
    for (int grade = 1; grade <= 3; ++grade) {
      test::BotPlay play = Sturdy("request:" + std::to_string(card), progress);
      const std::string kind = std::string(cls) + "-" + std::to_string(grade);
      play.requestRecord = "0:" + std::to_string(card) + ":Deadstock Logistics:Clear the floor:" + kind + ":14x11:" +
                           std::to_string(12 + 4 * grade) + ":500";
      ExpectCleared("request " + kind, test::PlayLevel(play));
      card = (card + 1) % 4;
    }
}

}  // namespace
}  // namespace ds

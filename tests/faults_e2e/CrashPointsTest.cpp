// The real game played from a fresh profile through one cleared level and back to the menu,
// killed (or met by a full disk) at each of its profile writes in turn. Whatever the write, the
// next start finds every group whole, and once it has counted what was left, the profile is
// either the one of a player who never finished the level or the one of a player who did.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "support/PlayProbe.h"

namespace ds {
namespace {

namespace fs = std::filesystem;
using namespace test::probe;

struct Outcome {
  int point;
  bool interrupted;  // the fault was met (false: the run had fewer writes than `point`)
  Snapshot atFault;
  Snapshot afterRestart;
  Run run;
};

// Runs the play with `fault` at write `n`, then the next start without a fault.
Outcome Step(const std::string& name, const std::string& kind, int n) {
  const fs::path dir = FreshDir(name + "_" + std::to_string(n));
  Outcome o{n, false, {}, {}, {}};
  o.run = Game(dir, kPlay, kind + ":" + std::to_string(n));
  o.interrupted = kind == "kill" ? o.run.errors < 0 : o.run.errors != 0;
  o.atFault = Read(dir);
  Game(dir, kNextStart);
  o.afterRestart = Read(dir);
  fs::remove_all(dir);
  return o;
}

class CrashPoints : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const fs::path never = FreshDir("crash_reference_none");
    Game(never, kNextStart);
    notPlayed_ = Read(never).progress;
    fs::remove_all(never);
    const fs::path played = FreshDir("crash_reference_played");
    Game(played, kPlay);
    Game(played, kNextStart);
    played_ = Read(played).progress;
    fs::remove_all(played);
  }

  // Steps the fault through every write, two runs at a time, until a run meets no fault.
  std::vector<Outcome> StepAll(const std::string& kind) {
    std::vector<Outcome> outcomes;
    for (int n = 1; n < 400; n += 2) {
      auto a = std::async(std::launch::async, Step, "crash_" + kind, kind, n);
      auto b = std::async(std::launch::async, Step, "crash_" + kind, kind, n + 1);
      outcomes.push_back(a.get());
      outcomes.push_back(b.get());
      if (!outcomes.back().interrupted) break;
    }
    // A failed write, even one of the teardown's, is in the report and in the exit code alike.
    if (kind == "full") {
      for (const Outcome& o : outcomes) {
        EXPECT_EQ(o.run.code == 3, o.run.errors > 0) << "write " << o.point << ": " << o.run.out;
      }
    }
    while (!outcomes.empty() && !outcomes.back().interrupted) outcomes.pop_back();
    return outcomes;
  }

  // Each group whole at the moment of the fault; after the next start, one of the two profiles.
  void CheckWhole(const std::vector<Outcome>& outcomes, const char* kind) {
    int counted = 0;
    bool seenCounted = false;
    for (const Outcome& o : outcomes) {
      SCOPED_TRACE(std::string(kind) + " at write " + std::to_string(o.point));
      if (o.atFault.opened) {
        const int k = o.atFault.startingKeys;
        EXPECT_TRUE(k == 0 || k == static_cast<int>(std::size(kStartingKeys))) << k << " of the starting profile";
        EXPECT_EQ(o.atFault.progress.marker, k != 0);
        // The level's totals are there exactly when its reward is (still to pay, or paid).
        const Progress& p = o.atFault.progress;
        if (p.score > 0) EXPECT_TRUE(!p.handover.empty() || p.coins == played_.coins) << p;
        else EXPECT_TRUE(p.handover.empty() && p.kills == 0) << p;
      }
      ASSERT_TRUE(o.afterRestart.opened) << o.afterRestart.error;
      const Progress& after = o.afterRestart.progress;
      EXPECT_TRUE(after == notPlayed_ || after == played_)
          << "lost or doubled: " << after << "\nnot played: " << notPlayed_ << "\nplayed:     " << played_;
      // Once the level's result has reached the disk, no later fault takes it away.
      if (after == played_) ++counted, seenCounted = true;
      else EXPECT_FALSE(seenCounted) << "the level was counted at an earlier write and lost at this one";
    }
    std::cout << kind << ": " << outcomes.size() << " write points; the level was counted after " << counted
              << " of them and cleanly not counted after the rest\n";
  }

  static Progress notPlayed_, played_;
};
Progress CrashPoints::notPlayed_, CrashPoints::played_;

TEST_F(CrashPoints, TheReferencesDiffer) {
  EXPECT_TRUE(notPlayed_.marker);
  EXPECT_EQ(notPlayed_.score, 0);
  EXPECT_GT(played_.score, 0);
  EXPECT_GT(std::stoi(played_.coins), std::stoi(notPlayed_.coins));
  EXPECT_EQ(played_.stage1, 2);
  EXPECT_TRUE(played_.handover.empty()) << played_;
}

TEST_F(CrashPoints, KilledAtEveryProfileWriteEachGroupIsWholeAndNothingIsLost) {
  const auto outcomes = StepAll("kill");
  ASSERT_GT(outcomes.size(), 5u);
  // Killed: no report line, no clean exit.
  for (const Outcome& o : outcomes) EXPECT_EQ(o.run.errors, -1) << "write " << o.point << ": " << o.run.out;
  CheckWhole(outcomes, "kill");
}

TEST_F(CrashPoints, ADiskThatFillsAtAnyWriteFailsTheRunAndKeepsEveryGroupWhole) {
  const auto outcomes = StepAll("full");
  ASSERT_GT(outcomes.size(), 5u);
  for (const Outcome& o : outcomes) {
    SCOPED_TRACE("full from write " + std::to_string(o.point));
    EXPECT_EQ(o.run.code, 3) << "a run that could not keep its progress must say so";
    EXPECT_GT(o.run.errors, 0);
  }
  CheckWhole(outcomes, "full");
}

}  // namespace
}  // namespace ds

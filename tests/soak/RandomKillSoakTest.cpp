// The real game killed at a random moment of a cleared play, a thousand times over, each time on
// a fresh profile: every next start finds the profile whole and, once it has counted what was
// left, either untouched by the level or holding all of it. Opt-in (label soak):
//   ctest --test-dir build/dev -L soak -R RandomKill
// Environment (read here only): DS_SOAK_KILLS=N rounds (default 1000).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <random>
#include <thread>

#include "support/PlayProbe.h"

namespace ds {
namespace {

using namespace test::probe;

int Rounds() {
  const char* v = std::getenv("DS_SOAK_KILLS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : 1000;
}

// One round: the play, killed after `ms`; then the next start.
Progress KilledAfter(int round, int ms, bool& killed) {
  const fs::path dir = FreshDir("soak_kill_" + std::to_string(round));
  std::vector<std::string> argv = {test::GameBinary(), "--headless", "--data-dir", dir.string()};
  for (const char* a : {"--seed", "7", "--play", "stage:1:1", "--autoplay", "--until", "menu"}) argv.push_back(a);
  const pid_t pid = test::Spawn(argv);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  killed = ::kill(pid, SIGKILL) == 0;
  int status = 0;
  ::waitpid(pid, &status, 0);
  killed = killed && WIFSIGNALED(status);
  Game(dir, kNextStart);
  const Snapshot after = Read(dir);
  fs::remove_all(dir);
  return after.progress;
}

TEST(RandomKillSoak, AThousandKillsLoseNothing) {
  const fs::path a = FreshDir("soak_kill_reference_a"), b = FreshDir("soak_kill_reference_b");
  Game(a, kNextStart);
  Game(b, kPlay);
  Game(b, kNextStart);
  const Progress notPlayed = Read(a).progress, played = Read(b).progress;
  fs::remove_all(a);
  fs::remove_all(b);
  // The play's length here, so that the kills spread over all of it.
  const auto start = std::chrono::steady_clock::now();
  const fs::path timing = FreshDir("soak_kill_timing");
  Game(timing, kPlay);
  fs::remove_all(timing);
  const int playMs = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());

  std::mt19937 rng(20261225);
  // Twice the play's length: two plays run at once here and a busy machine stretches them.
  std::uniform_int_distribution<int> when(20, 2 * playMs + 200);
  int counted = 0, notCounted = 0, kills = 0;
  const int rounds = Rounds();
  for (int r = 0; r < rounds; r += 2) {
    bool k1 = false, k2 = false;
    const int t1 = when(rng), t2 = when(rng);
    auto f1 = std::async(std::launch::async, KilledAfter, r, t1, std::ref(k1));
    auto f2 = std::async(std::launch::async, KilledAfter, r + 1, t2, std::ref(k2));
    for (const Progress& p : {f1.get(), f2.get()}) {
      if (p == played) ++counted;
      else if (p == notPlayed) ++notCounted;
      else ADD_FAILURE() << "round " << r << ": lost or doubled: " << p;
    }
    kills += k1 + k2;
  }
  std::cout << rounds << " rounds, " << kills << " killed before the end (play " << playMs << " ms): the level "
            << "was counted whole " << counted << " times and cleanly not at all " << notCounted << " times\n";
}

}  // namespace
}  // namespace ds

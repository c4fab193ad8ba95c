// Survival played by the bot for half an hour of game time, headless, with the program's own
// set-up steps: no crash, no errors, and memory flat once the first minutes have warmed up.
// Opt-in: `ctest --preset dev -L soak` does not run it (the test presets leave soak out), so run
//   ctest --test-dir build/dev -L soak          (or build/asan, for the sanitizers' view)
// Environment (read here only):
//   DS_SOAK_MINUTES=N   game minutes to play (default 30)
//   DS_SOAK_BINARY=1    play the real binary instead: deadstock --headless --scene Game
//                       --play survival --autoplay (once the program starts direct play itself)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define DS_SOAK_ASAN 1
// The sanitizer runtime's own count of live heap bytes (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/AppContext.h"
#include "app/Setup.h"
#include "level/DirectPlay.h"
#include "platform/core/Core.h"
#include "platform/device/Paths.h"
#include "player/Autopilot.h"

namespace ds {
namespace {

long RssKb(pid_t pid) {
  std::ifstream in(pid == 0 ? std::string("/proc/self/status") : "/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The memory the game holds. Under AddressSanitizer the resident size also carries the
// quarantine of freed blocks, which fills over many minutes: there the live heap is the measure.
long HeldKb() {
#ifdef DS_SOAK_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  return RssKb(0);
#endif
}

int SoakMinutes() {
  const char* v = std::getenv("DS_SOAK_MINUTES");
  const int n = v ? std::atoi(v) : 30;
  return n > 0 ? n : 30;
}

// Memory is flat when the late samples stay within a little of what the warmed-up game used.
void ExpectFlat(const std::vector<long>& rss) {
  ASSERT_GE(rss.size(), 4u);
  const size_t warm = std::max<size_t>(1, rss.size() / 6);
  const long base = *std::max_element(rss.begin(), rss.begin() + static_cast<long>(warm) + 1);
  const long late = *std::max_element(rss.end() - static_cast<long>(rss.size() / 3), rss.end());
  std::string trace;
  const size_t every = std::max<size_t>(1, rss.size() / 30);
  for (size_t i = 0; i < rss.size(); i += every) trace += std::to_string(rss[i] / 1024) + " ";
#ifdef DS_SOAK_ASAN
  const char* what = "live heap";
#else
  const char* what = "VmRSS";
#endif
  std::printf("%s every %zu samples (MiB): %s\n", what, every, trace.c_str());
  EXPECT_LE(late, base + base / 10 + 16 * 1024) << "memory grows: " << trace;
}

TEST(SurvivalSoak, TheBotPlaysHalfAnHourAndMemoryStaysFlat) {
  const std::string dir = testing::TempDir() + "ds_soak_profile";
  std::filesystem::remove_all(dir);
  const int minutes = SoakMinutes();
  std::vector<long> rss;

  if (std::getenv("DS_SOAK_BINARY")) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string bin = std::string(DS_BIN_DIR) + "/deadstock";
      const std::string seconds = std::to_string(minutes * 60);
      std::freopen("/dev/null", "w", stderr);
      execl(bin.c_str(), bin.c_str(), "--headless", "--scene", "Game", "--play", "survival", "--autoplay",
            "--seconds", seconds.c_str(), "--data-dir", dir.c_str(), nullptr);
      _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      const long kb = RssKb(pid);
      if (kb > 0) rss.push_back(kb);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_TRUE(WIFEXITED(status)) << "the game died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectFlat(rss);
    return;
  }

  ResetProcessState();
  Log::SetLevel(Log::Level::Warn);
  AppContext ctx;
  ctx.options.headless = true;
  ctx.options.scene = "Game";
  ctx.options.dataDir = dir;
  // A length, as a long run is given one: a headless play without one ends with its first level,
  // and every RunSeconds after that would run nothing.
  ctx.options.seconds = minutes * 60.0;
  Paths::SetDataDir(dir);
  Random::Seed(1800);
  Engine engine;
  ctx.engine = &engine;
  std::string error;
  ASSERT_TRUE(PrepareDirectPlay("survival", 0, &error)) << error;
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame}) ASSERT_TRUE(step(ctx));
  InstallAutopilot(engine);
  ASSERT_TRUE(engine.StartScene("Game"));

  int runs = 1, kills = 0, spawned = 0;
  for (int minute = 0; minute < minutes; ++minute) {
    for (int part = 0; part < 6; ++part) {
      engine.RunSeconds(10);
      ASSERT_FALSE(engine.QuitRequested()) << "the run stopped after " << minute << " minutes";
      const LevelReport report = CurrentLevelReport(engine);
      if (report.result != "running") {
        // The soldier fell: play again, as a player would from the result screen.
        kills += report.kills;
        spawned += report.spawned;
        ASSERT_TRUE(PrepareDirectPlay("survival", 0, &error)) << error;
        ASSERT_TRUE(engine.StartScene("Game"));
        ++runs;
      }
      rss.push_back(HeldKb());
    }
  }
  const LevelReport last = CurrentLevelReport(engine);
  kills += last.kills;
  spawned += last.spawned;
  std::printf("soak: VmRSS at the end %ld MiB\n", RssKb(0) / 1024);
  std::printf("soak: %d game minutes, %d runs, %d zombies spawned, %d killed, %d errors\n", minutes, runs, spawned,
              kills, engine.ErrorCount());
  EXPECT_EQ(last.mode, "survival");
  EXPECT_GT(spawned, 0);
  EXPECT_GT(kills, 0);
  EXPECT_EQ(engine.ErrorCount(), 0);
  ExpectFlat(rss);

  for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
}

}  // namespace
}  // namespace ds

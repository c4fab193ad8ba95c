// Peak memory of a survival game holding 500 live zombies: the program's own set-up steps,
// headless, the spawner's cap raised to 500 and its pace to one zombie per fixed step; the soldier
// is kept alive so the crowd stays. Prints the live count and VmHWM (peak resident memory).
//   bench_crowdmemory [ZOMBIES] [GAME_SECONDS]        (defaults 500 and 60)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/AppContext.h"
#include "app/Setup.h"
#include "level/DirectPlay.h"
#include "level/LivingEntity.h"
#include "level/Spawner.h"
#include "platform/core/Core.h"
#include "platform/device/Paths.h"

namespace {

long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace ds;
  const int zombies = argc > 1 ? std::atoi(argv[1]) : 500;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 60;
  const std::string dir = std::filesystem::temp_directory_path().string() + "/ds_crowd_memory";
  std::filesystem::remove_all(dir);

  Log::SetLevel(Log::Level::Error);
  AppContext ctx;
  ctx.options.headless = true;
  ctx.options.scene = "Game";
  ctx.options.dataDir = dir;
  Paths::SetDataDir(dir);
  Random::Seed(500);
  Engine engine;
  ctx.engine = &engine;
  std::string error;
  if (!PrepareDirectPlay("survival", 0, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  for (auto* step : {SetupStore, SetupWindow, SetupAudio, SetupServices, SetupGame})
    if (!step(ctx)) return 1;
  const long beforeScene = StatusKb("VmRSS:");
  if (!engine.StartScene("Game")) return 1;
  engine.RunFrames(2);
  Spawner* spawner = engine.ActiveScene()->Find<Spawner>();
  if (!spawner) {
    std::fprintf(stderr, "no spawner in the Game scene\n");
    return 1;
  }
  spawner->maxLiveZombies = zombies;
  for (Wave& w : spawner->waves) {
    w.inifinte = true;
    w.timeBetweenSpawns = 0.02f;
  }
  int most = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
    if (Node* p = engine.ActiveScene()->FindTagged("Player"))
      if (auto* le = p->GetInChildren<LivingEntity>(true)) le->health = 1e6f;
    spawner->spawnTime = 0.02f;  // survival sets each spawn's pace from this
    engine.RunFrames(1);
    if (engine.ActiveScene()->Find<Spawner>() != spawner) break;
    most = std::max(most, spawner->liveZombies);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("zombies alive at most: %d (cap %d), game seconds %.0f in %.1f s wall\n", most, zombies, seconds, wall);
  std::printf("VmRSS before the scene: %.1f MiB, at the end: %.1f MiB, peak (VmHWM): %.1f MiB\n",
              beforeScene / 1024.0, StatusKb("VmRSS:") / 1024.0, StatusKb("VmHWM:") / 1024.0);
  for (auto it = ctx.teardown.rbegin(); it != ctx.teardown.rend(); ++it) (*it)();
  return 0;
}

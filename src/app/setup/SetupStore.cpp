/*
 * Puts the run's configuration, codec settings and profile store in force, in that order, because
 * each step reads what the one before it left. The config supplies the codec settings and cipher
 * keys; the profile is then opened, tried against them, passed through two further steps and
 * published through Services. A named config that will not load, or a profile the codecs cannot
 * read, ends the start with exit code 2, while a profile that cannot be opened only costs the run
 * its saved progress.
 */
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Setup.h"
#include "persistence/CodecSettings.h"
#include "persistence/LevelHandover.h"
#include "persistence/ProfileCheck.h"
#include "persistence/StoredValues.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/device/Config.h"
#include "platform/device/Paths.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

// The exit code of a headless run whose progress could not all be written.
constexpr int kProfileWriteFailedExit = 3;

// The named file must exist; the default one may be absent.
bool LoadConfig(AppContext& ctx, std::string& path) {
  const bool named = !ctx.options.config.empty();
  path = named ? ctx.options.config : DefaultConfigPath();
  std::error_code ec;
  // The error_code overload does not throw, so a default path that cannot be examined counts as
  // absent.
  if (!named && !std::filesystem::exists(path, ec)) {
    // The empty path travels back to SetupStore and on to CodecsReadTheProfile, whose message then
    // names the built-in settings instead of a file.
    path.clear();
    SetAppConfig(Config());
    return true;
  }
  Config cfg;
  std::vector<Config::Problem> problems;
  std::string error;
  if (!Config::Load(path, cfg, problems, error)) {
    if (named) {
      std::cerr << "deadstock: " << error << "\n";
      ctx.exitCode = 2;
      return false;
    }
    Log::Warn("config: ", error, "; the defaults are used");
    path.clear();
  }
  for (const auto& p : problems) Log::Warn(path, ":", p.line, ": ", p.message, "; the line is skipped");
  SetAppConfig(std::move(cfg));
  return true;
}

void ApplyCodecSettings() {
  std::vector<std::string> problems;
  SetCodecSettings(CodecSettingsFromConfig(AppConfig(), CodecSettings::Defaults(), problems));
  for (const auto& p : problems) Log::Warn("config: ", p);
  // The keys come from the settings in force, so these lines must follow SetCodecSettings.
  CipherKeys::pKey = CurrentCodecSettings().passwordText;
  CipherKeys::vKey = CurrentCodecSettings().ivText;
}

// `failed` is set when no profile on disk could be used at all.
std::shared_ptr<PrefStore> OpenProfile(Engine* engine, bool& failed) {
  const std::string dir = Paths::DataDir();
  std::string why;
  if (Paths::EnsureDir(dir)) {
    SqlitePrefStore::OpenReport report;
    if (auto store = SqlitePrefStore::Open(dir + "/profile.db", &report)) {
      Log::Debug("profile: ", store->path(), " (", store->Entries().size(), " values)");
      // Every write the disk refuses is one of the run's errors.
      if (engine) store->SetFailureListener([engine](const std::string& what) { engine->ReportError(what); });
      return std::shared_ptr<PrefStore>(std::move(store));
    }
    why = report.error;
  } else {
    why = "cannot create the data directory " + dir;
  }
  // Both ways of failing meet here. The run goes on in memory, and the flag is the only trace of
  // it that the exit handler can use.
  failed = true;
  const std::string message = "profile: " + why + "; this run's progress will not be kept";
  if (engine) engine->ReportError(message);
  else Log::Error(message);
  return std::make_shared<MemoryPrefStore>();
}

// Settings that cannot read what the profile holds would make the game read its balances and
// records as empty and write them over: such a run is refused before it starts.
bool CodecsReadTheProfile(PrefStore& store, const std::string& configPath) {
  const CodecFit fit = CheckCodecFit(store, CurrentCodecSettings());
  if (!fit.Mismatch()) return true;
  const std::string profile = Paths::DataDir() + "/profile.db";
  const std::string source = configPath.empty() ? "the built-in codec settings"
                                                : "the [codec] settings of " + configPath;
  std::cerr << "deadstock: " << source << " cannot read the profile " << profile << " (" << fit.encryptedRead
            << " of " << fit.encrypted << " encrypted values and " << fit.codedRead << " of " << fit.coded
            << " balances read): it was written with other settings.\n"
            << "Put back the [codec] settings it was written with, or move the profile away to start a new one.\n";
  Log::Error("profile: the codec settings in force cannot read ", profile, "; the run is refused");
  return false;
}

}  // namespace

bool SetupStore(AppContext& ctx) {
  std::string configPath;
  if (!LoadConfig(ctx, configPath)) return false;
  ApplyCodecSettings();
  bool openFailed = false;
  std::shared_ptr<PrefStore> store = OpenProfile(ctx.engine, openFailed);
  // Checked before the steps below get the store to work on, so that a refused run leaves before
  // them.
  if (!CodecsReadTheProfile(*store, configPath)) {
    ctx.exitCode = 2;
    return false;
  }
  ClampStoredNumbers(*store);
  handover::Restore(*store);
  // Services gets a bare pointer; the shared_ptr captured by the exit handler keeps the store
  // alive after this function returns.
  Services::Set<PrefStore>(store.get());
  const bool headless = ctx.options.headless;
  ctx.AtExit([store, openFailed, headless, &ctx] {
    // Flushed before the failures are counted, so that a write refused at this point counts too.
    store->Flush();
    // A different store registered since then stays in place.
    if (Services::Get<PrefStore>() == store.get()) Services::Set<PrefStore>(nullptr);
    // A memory store fails this cast and yields 0 failures, which is why openFailed is tested
    // separately below.
    const auto* disk = dynamic_cast<const SqlitePrefStore*>(store.get());
    const int failures = disk ? disk->writeFailures() : 0;
    if (failures > 0)
      Log::Error("profile: ", failures, " value", failures == 1 ? "" : "s", " of this run could not be written");
    // An exit code already set wins: with two failed writes a headless run's 0 becomes 3, but a 1
    // stays 1.
    if (headless && (failures > 0 || openFailed) && ctx.exitCode == 0) ctx.exitCode = kProfileWriteFailedExit;
  });
  return true;
}

}  // namespace ds

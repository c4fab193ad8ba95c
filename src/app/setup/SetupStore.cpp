#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Setup.h"
#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/core/Log.h"
#include "platform/core/Services.h"
#include "platform/device/Config.h"
#include "platform/device/Paths.h"
#include "platform/store/SqlitePrefStore.h"

namespace ds {
namespace {

// The named file must exist; the default one may be absent.
bool LoadConfig(AppContext& ctx) {
  const bool named = !ctx.options.config.empty();
  const std::string path = named ? ctx.options.config : DefaultConfigPath();
  std::error_code ec;
  if (!named && !std::filesystem::exists(path, ec)) {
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
  }
  for (const auto& p : problems) Log::Warn(path, ":", p.line, ": ", p.message, "; the line is skipped");
  SetAppConfig(std::move(cfg));
  return true;
}

void ApplyCodecSettings() {
  std::vector<std::string> problems;
  SetCodecSettings(CodecSettingsFromConfig(AppConfig(), CodecSettings::Defaults(), problems));
  for (const auto& p : problems) Log::Warn("config: ", p);
  CipherKeys::pKey = CurrentCodecSettings().passwordText;
  CipherKeys::vKey = CurrentCodecSettings().ivText;
}

std::shared_ptr<PrefStore> OpenProfile() {
  const std::string dir = Paths::DataDir();
  if (Paths::EnsureDir(dir)) {
    SqlitePrefStore::OpenReport report;
    if (auto store = SqlitePrefStore::Open(dir + "/profile.db", &report)) {
      Log::Debug("profile: ", store->path(), " (", store->Entries().size(), " values)");
      return std::shared_ptr<PrefStore>(std::move(store));
    }
    Log::Error("profile: ", report.error, "; this run's progress will not be kept");
  } else {
    Log::Error("profile: cannot create the data directory ", dir, "; this run's progress will not be kept");
  }
  return std::make_shared<MemoryPrefStore>();
}

}  // namespace

bool SetupStore(AppContext& ctx) {
  if (!LoadConfig(ctx)) return false;
  ApplyCodecSettings();
  std::shared_ptr<PrefStore> store = OpenProfile();
  Services::Set<PrefStore>(store.get());
  ctx.AtExit([store] {
    store->Flush();
    if (Services::Get<PrefStore>() == store.get()) Services::Set<PrefStore>(nullptr);
  });
  return true;
}

}  // namespace ds

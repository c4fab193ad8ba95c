#include "app/setup/SetupMenu.h"

#include <cstdio>
#include <iostream>
#include <memory>

#include "app/setup/PlayDriver.h"
#include "menu/CountChance.h"
#include "menu/ProgressionLinks.h"
#include "platform/core/Engine.h"
#include "platform/device/Clock.h"
#include "platform/device/Language.h"

namespace ds {

bool SetupMenu(AppContext& ctx) {
  Engine& engine = *ctx.engine;
  const Options& o = ctx.options;
  if (!o.clock.empty() && !DeviceClock::SetFromText(o.clock)) {
    std::cerr << "deadstock: --clock " << o.clock << " is not a local time YYYY-MM-DDTHH:MM:SS\n";
    ctx.exitCode = 2;
    return false;
  }
  DeviceClock::Attach(engine);
  // `--lang` stands in for the system language in every scene's language choice.
  if (!o.lang.empty()) Language::SetOverride(o.lang);
  // The daily reward compares the device's date, which is this clock.
  progression::localTime = DeviceClock::NowTm;
  // A run that ends inside the Menu scene (a window closed, --seconds) still stamps the keys
  // while the store is open: the stores close later in the teardown.
  ctx.AtExit([] {
    if (CountChance* cc = CountChance::instance.Get()) cc->StoreLastTime();
  });

  if (o.play.empty()) return true;
  auto driver = std::make_shared<PlayDriver>(o.play, o.autoplay, o.until == "menu");
  engine.AddSystem(driver.get());
  ctx.AtExit([&engine, driver] { engine.RemoveSystem(driver.get()); });
  PlayDriver* d = driver.get();
  ctx.Report("result", [d] { return JsonString(d->result); });
  ctx.Report("score", [d] { return std::to_string(d->score); });
  ctx.Report("kills", [d] { return std::to_string(d->kills); });
  ctx.Report("coins", [d] { return std::to_string(d->coins); });
  ctx.Report("gold", [d] { return std::to_string(d->gold); });
  ctx.Report("reward", [d] { return JsonString(d->reward); });
  ctx.Report("playTime", [d] {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", d->playTime);
    return std::string(buf);
  });
  return true;
}

}  // namespace ds

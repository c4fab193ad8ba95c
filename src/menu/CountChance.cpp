/*
 * Keeps the key count in a static and mirrors it to the preferences. A menu start adds the bonus
 * for the time away to the stored count, then may take a key; fixed steps recharge it up to 7.
 * Hiding or removal stores the stamp that the next start compares with.
 */
#include "menu/CountChance.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "state/MenuState.h"
#include "persistence/StoredKeys.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Saturate.h"
#include "platform/core/Time.h"
#include "platform/device/Clock.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {

int CountChance::countMin = 0;
Weak<CountChance> CountChance::instance;

namespace {
const bool g_reg = ProcessState::Register([] {
  CountChance::countMin = 0;
  CountChance::instance.Reset();
});
}  // namespace

// The steps count stamp digits, not seconds, and a minute is worth 100: stamps ending in 120030
// and 120200 differ by 170, which gives 2 keys.
int CountChance::Bonus(int d) {
  if (d >= 701) return 7;
  if (d >= 601) return 6;
  if (d >= 501) return 5;
  if (d >= 401) return 4;
  if (d >= 201) return 3;
  if (d >= 121) return 2;
  if (d >= 61) return 1;
  return 0;
}

void CountChance::OnCreate() { instance = this; }

void CountChance::OnStart() {
  const int last = Prefs().GetInt(keys::kKeyLastTime);
  t = DeviceClock::StampNow();
  // Widened before subtracting so the difference cannot overflow; its direction is ignored.
  const long long d = std::llabs(static_cast<long long>(t) - last);
  // A damaged count (negative, or near the largest int) must neither lock the player out nor wrap.
  countMin = std::clamp(SatAdd(Bonus(static_cast<int>(std::min<long long>(d, INT_MAX))), Prefs().GetInt(keys::kKeyCount)), 0, 7);
  if (!MenuState::chanceState)
    CountDown();
  else
    Prefs().SetInt(keys::kKeyCount, countMin);
  ShowCount();
}

void CountChance::CountDown() {
  if (countMin > 0) {
    --countMin;
    // Taking a key also restarts the recharge interval.
    time = 0;
    Prefs().SetInt(keys::kKeyCount, countMin);
  }
}

void CountChance::OnFixedStep() {
  if (countMin >= 7) return;
  // Qualified because the field `time` hides the inherited function.
  time += this->Component::time().fixedDeltaTime;
  if (time > static_cast<float>(countTime)) {
    time = 0;
    ++countMin;
    ShowCount();
    Prefs().SetInt(keys::kKeyCount, countMin);
  }
}

void CountChance::FullCharge() {
  countMin = 7;
  time = 0;
  ShowCount();
  Prefs().SetInt(keys::kKeyCount, countMin);
}

void CountChance::StoreLastTime() {
  // Before the start has run, writing would replace the stamp the bonus is still to be measured
  // from.
  if (started()) Prefs().SetInt(keys::kKeyLastTime, DeviceClock::StampNow());
}

void CountChance::ShowCount() {
  if (countText) countText->text = std::to_string(countMin);
}

}  // namespace ds

/*
 * Gives the menu's replaceable hooks their default behaviour, including a small generator that
 * fills empty request card slots with colon-separated job records.
 */
#include "menu/MenuHooks.h"

#include <string>

#include "level/LevelHooks.h"
#include "menu/Request.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace ds {

// The lambda reads the counter at each call, so callers get the current count.
std::function<int()> MenuHooks::requestShareClear = [] { return Request::requestShareClear; };
std::function<void(Scene&)> MenuHooks::startRewardAd = [](Scene&) { Log::Info("rewarded video: not available"); };
std::function<void(Scene&)> MenuHooks::ensureRequestCards = [](Scene&) { WriteStandInRequestCards(); };

void WriteStandInRequestCards() {
  static const char* classes[] = {"Easy-1", "Normal-2", "Hard-1", "Normal-3"};
  static const char* clients[] = {"Deadstock Logistics", "Harbor Freight Co.", "Northside Storage", "Red Pallet Inc."};
  for (int n = 0; n < 4; ++n) {
    // A stored record is left alone, so repeated calls only fill empty slots.
    if (!LevelHooks::readRequestRecord(n).empty()) continue;
    const int w = 10 + Random::Range(0, 5), d = 8 + Random::Range(0, 4);
    // With n = 2, w = 12 and d = 9 the record is "0:2:Northside Storage:Clear the
    // floor:Hard-1:12x9:20:500".
    const std::string record = "0:" + std::to_string(n) + ":" + clients[n] + ":Clear the floor:" + classes[n] + ":" +
                               std::to_string(w) + "x" + std::to_string(d) + ":" + std::to_string(10 + 5 * n) + ":" +
                               std::to_string(300 + 100 * n);
    LevelHooks::writeRequestRecord(n, record);
  }
}

}  // namespace ds

/*
 * Gives every hook a working default, so the level simulation can run before any other part
 * installs its own. Request records are kept as plain preference text, the stop and area light
 * queries answer no, and sound and lighting do nothing.
 */
#include "level/LevelHooks.h"

#include "level/Spawnable.h"
#include "persistence/StoredKeys.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {
// Must build the same key as WritePlainRecord. The empty default is what PrepareDirectPlay takes
// as "no record".
std::string ReadPlainRecord(int card) {
  return Prefs().GetString(std::string(keys::kRequestRecordPrefix) + std::to_string(card), "");
}
void WritePlainRecord(int card, const std::string& record) {
  Prefs().SetString(std::string(keys::kRequestRecordPrefix) + std::to_string(card), record);
}
}  // namespace

std::function<std::string(int)> LevelHooks::readRequestRecord = ReadPlainRecord;
std::function<void(int, const std::string&)> LevelHooks::writeRequestRecord = WritePlainRecord;
// An empty lambda, not an empty std::function, since calling the latter throws.
std::function<void(const std::string&, const std::string&)> LevelHooks::playSound2D = [](const std::string&,
                                                                                      const std::string&) {};
// The explicit return type keeps this a reference; a deduced one would drop it and try to return a
// copy that no subscriber listens to.
std::function<Event<>&()> LevelHooks::zombieKillEvent = []() -> Event<>& { return EnemyEvents::OnDeathStatic; };
std::function<bool()> LevelHooks::levelStopped = [] { return false; };
std::function<bool()> LevelHooks::areaLightMounted = [] { return false; };
std::function<void(Scene&, float, float)> LevelHooks::darkLighting = [](Scene&, float, float) {};


}  // namespace ds

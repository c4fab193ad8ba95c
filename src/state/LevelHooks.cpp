/*
 * Defines the level simulation's outgoing seams, each named with the prefix "level." and connected
 * by the program.
 */
#include "state/LevelHooks.h"

namespace ds {

Seam<std::string(int)> LevelHooks::readRequestRecord{"level.readRequestRecord"};
Seam<void(int, const std::string&)> LevelHooks::writeRequestRecord{"level.writeRequestRecord"};
Seam<void(const std::string&, const std::string&)> LevelHooks::playSound2D{"level.playSound2D"};
// Returns a reference, so callers work with the one shared event, not a copy.
Seam<Event<>&()> LevelHooks::zombieKillEvent{"level.zombieKillEvent"};
Seam<bool()> LevelHooks::levelStopped{"level.levelStopped"};
Seam<bool()> LevelHooks::areaLightMounted{"level.areaLightMounted"};
Seam<void(Scene&, float, float)> LevelHooks::darkLighting{"level.darkLighting"};

}  // namespace ds

/*
 * Defines the player level shared between scenes and registers its reset to 0.
 */
#include "player/PlayerState.h"

#include "platform/core/ProcessState.h"

namespace ds {

int PlayerState::playerLvStatic = 0;

namespace {
const bool g_registered = ProcessState::Register([] { PlayerState::playerLvStatic = 0; });
}

}  // namespace ds

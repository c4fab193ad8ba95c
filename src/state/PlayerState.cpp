/*
 * Stores the process-wide player values and their reset.
 */
#include "state/PlayerState.h"

#include "platform/core/ProcessState.h"

namespace ds {

int PlayerState::playerLvStatic = 0;
float PlayerState::attackValueStatic = 0;
float PlayerState::defenseValueStatic = 0;
float PlayerState::addDefenseValueStatic = 0;
int PlayerState::getDoubleBag = 1;

namespace {
// Must repeat the initial values above, or a reset process would keep other levels and bonuses
// than a fresh one.
const bool g_registered = ProcessState::Register([] {
  PlayerState::playerLvStatic = 0;
  PlayerState::attackValueStatic = 0;
  PlayerState::defenseValueStatic = 0;
  PlayerState::addDefenseValueStatic = 0;
  PlayerState::getDoubleBag = 1;
});
}  // namespace

}  // namespace ds

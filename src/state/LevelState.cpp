/*
 * Holds two process-wide level values and registers a reset that returns both to zero.
 */
#include "state/LevelState.h"

#include "platform/core/ProcessState.h"

namespace ds {

int LevelState::dieNum = 0;
int LevelState::requestDiff = 0;

namespace {
const bool g_registered = ProcessState::Register([] {
  LevelState::dieNum = 0;
  LevelState::requestDiff = 0;
});
}  // namespace

}  // namespace ds

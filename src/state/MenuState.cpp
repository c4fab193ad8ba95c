/*
 * Holds the menu's process-wide choices and registers a reset for them. The values outlive scene
 * switches because they are statics, not members of a scene object.
 */
#include "state/MenuState.h"

#include "platform/core/ProcessState.h"

namespace ds {

std::string MenuState::stageData;
int MenuState::stageSelect = 0;
int MenuState::selectLv = 0;
int MenuState::stageClear = 0;
bool MenuState::requestMode = false;
int MenuState::requestNowNumber = 0;
std::array<int, 4> MenuState::requestClearState{};
bool MenuState::surivalMode = false;
int MenuState::viewMode = 0;
int MenuState::nowScene = 0;
int MenuState::prestigeLv = 0;
int MenuState::fpqpf = 0;
std::string MenuState::tempCG;
int MenuState::addzhdls = 0;
int MenuState::addrhfem = 0;
bool MenuState::chanceState = true;

namespace {
// Repeats the initial value of each field above, including true for chanceState. A new field needs
// a line in both places, or its old value survives a reset.
const bool g_registered = ProcessState::Register([] {
  MenuState::stageData.clear();
  MenuState::stageSelect = 0;
  MenuState::selectLv = 0;
  MenuState::stageClear = 0;
  MenuState::requestMode = false;
  MenuState::requestNowNumber = 0;
  MenuState::requestClearState = {};
  MenuState::surivalMode = false;
  MenuState::viewMode = 0;
  MenuState::nowScene = 0;
  MenuState::prestigeLv = 0;
  MenuState::fpqpf = 0;
  MenuState::tempCG.clear();
  MenuState::addzhdls = 0;
  MenuState::addrhfem = 0;
  MenuState::chanceState = true;
});
}  // namespace

}  // namespace ds

#include "player/Player.h"

#include "platform/core/ProcessState.h"

namespace ds {

int& Player::playerLvStatic = PlayerState::playerLvStatic;
float Player::attackValueStatic = 0;
float Player::defenseValueStatic = 0;
float Player::addDefenseValueStatic = 0;
int Player::getDoubleBag = 1;

namespace {
const bool g_registered = ProcessState::Register([] {
  Player::attackValueStatic = 0;
  Player::defenseValueStatic = 0;
  Player::addDefenseValueStatic = 0;
  Player::getDoubleBag = 1;
});
}  // namespace

}  // namespace ds

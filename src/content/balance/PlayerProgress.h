#pragma once
// What a player who has cleared every stage level before a given one, each once, could have:
// the player level those kills bought (the menu's level-up rule), the coins picked up on the way
// and the carbine upgrades those coins buy in the shop. The balance runs and the tests give this
// profile to the bot, so a level is measured against the soldier who would meet it.
#include <string>

namespace ds {

class PrefStore;

struct ProgressAssumptions {
  float coinShare = 0.5f;  // of the coins that drop, the share a player picks up
};

struct PlayerProgress {
  int stage = 1;
  int level = 1;
  int killsBefore = 0;   // zombies and bosses of the levels before
  int playerLevel = 1;
  int coinsEarned = 0;
  int carbineLevel = 1;  // what the coins bought, upgrade by upgrade
  int coinsLeft = 0;
};

// The progress on reaching stage S, level L (1-based), from the level files; stage 1 level 1 is a
// fresh profile.
PlayerProgress ProgressBefore(int stage, int level, const ProgressAssumptions& assume = {});

// Writes it as the game keeps it: the player level, the four weapon levels (the carbine's and 1)
// and the owned and in-use lists with the carbine in use. Encrypted values use the process-wide
// cipher texts.
void WriteProgress(PrefStore& store, const PlayerProgress& progress);

// One line for logs and the balance table: "lv 6 carbine 4 kills 276 coins 2310".
std::string DescribeProgress(const PlayerProgress& progress);

}  // namespace ds

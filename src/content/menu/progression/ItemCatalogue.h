#pragma once
// The shop's catalogue and its pictures, the prestige badges, and the economy the prices follow.
//
// Economy: a stage level pays the coins picked up in it (about 20 to 60 early on) plus its clear
// bonus; a request pays 100 to 180 coins at player level 0, rising by 40 a level step and up to
// three times for a hard one. So consumables cost a level or two, the second weapon and the
// cheaper accessories a first stage, and the rocket launcher, the flying pet and the heavy helmet
// the whole ladder. Upgrades start at 310 coins and rise by 110 a level.
#include <string>
#include <vector>

#include "menu/ItemManager.h"

namespace ds::progression {

// The 19 items in item-number order.
std::vector<Items> ShopCatalogue();

// Sprite names: an item's picture and the badge of prestige level 0 (none) to 7.
std::string ItemPicture(int item);
std::string PrestigeBadge(int level);

// Registers the pictures and badges (drawn on first use). Safe to call more than once.
void RegisterProgressionArt();

}  // namespace ds::progression

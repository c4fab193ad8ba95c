#pragma once
// Scene data of the Menu and Intro scenes: the story, the menu's key list and amounts, the
// shortage notices and the money packages.
#include <string>
#include <vector>

namespace ds::content {

extern const char* const kIntroStoryEn;  // 339 characters in 8 lines
extern const char* const kIntroStoryKo;  // 160 characters in 8 lines, two of them empty

// The menu's tempMenuText list (keys, texts, amounts, the name of the delayed pocket load).
std::vector<std::string> MenuTempText();

inline constexpr int kFirstRunGold = 10;
inline constexpr int kPrestigeCoinBonus = 1000;

struct CoinPackage {
  int goldPrice;
  int coins;
};
// Coins bought with gold, in the coin window.
inline constexpr CoinPackage kCoinPackages[] = {{2, 1000}, {5, 3000}, {10, 7000}, {20, 15000}};
// The gold window's packages are the purchase service's product table (services/Products.h).

}  // namespace ds::content

#pragma once
// The key string of every stored value of the profile. Components whose scene data lists keys
// (the menu's tempMenuText, the HUD's TempText, the player's tempText, ...) take their entries
// from here, so that every list naming a value holds the same key string.
namespace ds::keys {

// Fixed keys.
inline constexpr const char* kFirstRunDone = "first";
inline constexpr const char* kPrestigeLevel = "prestige";
inline constexpr const char* kPetEnergy = "roboEneger";
inline constexpr const char* kWeaponLevels = "wpLv";
inline constexpr const char* kKeyCount = "chance";
inline constexpr const char* kKeyLastTime = "lastTime";
inline constexpr const char* kLastLoginDay = "lastDay";
inline constexpr const char* kShopHelpSeen = "helpWin";
inline constexpr const char* kVibrationOn = "vibra";
inline constexpr const char* kShakeOn = "shake";
inline constexpr const char* kMasterVolume = "master volume";
inline constexpr const char* kSfxVolume = "sfx volume";
inline constexpr const char* kMusicVolume = "music volume";
inline constexpr const char* kGraphicsQuality = "graphicsQuality";  // 0 low, 1 medium, 2 high
inline constexpr const char* kRequestRecordPrefix = "quest_";  // + card number 0 to 3

// Keys chosen for the key lists.
inline constexpr const char* kCoinBalance = "coinBox";
inline constexpr const char* kGoldBalance = "goldBox";
inline constexpr const char* kPlayerLevel = "playerLv";
inline constexpr const char* kLevelExp = "levelExp";
inline constexpr const char* kNextLevelExp = "nextLevelExp";
inline constexpr const char* kStageProgressPrefix = "stageOpen";  // + stage number 1 to 4
inline constexpr const char* kRequestPlayCount = "requestPlays";
inline constexpr const char* kKillTotal = "killTotal";
inline constexpr const char* kScoreTotal = "scoreTotal";
inline constexpr const char* kPlayTimeTotal = "playTimeTotal";
inline constexpr const char* kKillRewardStep = "killRewardStep";
inline constexpr const char* kScoreRewardStep = "scoreRewardStep";
inline constexpr const char* kThirdLadderStep = "thirdLadderStep";
inline constexpr const char* kThirdLadderValue = "thirdLadderValue";
inline constexpr const char* kAllStagesNoticeShown = "allStagesNotice";
inline constexpr const char* kQuitStamp = "quitStamp";
inline constexpr const char* kOwnedItems = "ownedItems";
inline constexpr const char* kItemsInUse = "itemsInUse";
inline constexpr const char* kGrenadeStock = "grenadeStock";
inline constexpr const char* kMedicalKitStock = "medicalKitStock";
inline constexpr const char* kMagazineStock = "magazineStock";
inline constexpr const char* kNoBannerAds = "noBannerAds";
inline constexpr const char* kHealthBonusPoints = "hpBonusPoints";
inline constexpr const char* kAttackBonusPoints = "attackBonusPoints";
inline constexpr const char* kSpawnReductionPoints = "spawnReductionPoints";
inline constexpr const char* kBossHealthFactor = "bossHealthFactor";

// The last level's result until the menu has counted it (persistence/LevelHandover.h).
inline constexpr const char* kLevelHandover = "levelHandover";

}  // namespace ds::keys

#include "persistence/StoredValues.h"

#include "persistence/StoredKeys.h"

namespace ds {

const char* KindName(StoredKind kind) {
  switch (kind) {
    case StoredKind::Int: return "int";
    case StoredKind::Float: return "float";
    case StoredKind::Enc: return "enc";
    case StoredKind::Code: return "code";
  }
  return "?";
}

const std::vector<StoredValue>& StoredValues() {
  using K = StoredKind;
  static const std::vector<StoredValue> values = {
      {"firstRunDone", K::Enc, keys::kFirstRunDone},
      {"coinBalance", K::Code, keys::kCoinBalance},
      {"goldBalance", K::Code, keys::kGoldBalance},
      {"playerLevel", K::Int, keys::kPlayerLevel},
      {"levelExp", K::Int, keys::kLevelExp},
      {"nextLevelExp", K::Int, keys::kNextLevelExp},
      {"prestigeLevel", K::Int, keys::kPrestigeLevel},
      {"stageProgress", K::Int, keys::kStageProgressPrefix, 1, 4},
      {"requestRecord", K::Enc, keys::kRequestRecordPrefix, 0, 4},
      {"requestPlayCount", K::Int, keys::kRequestPlayCount},
      {"killTotal", K::Int, keys::kKillTotal},
      {"scoreTotal", K::Int, keys::kScoreTotal},
      {"playTimeTotal", K::Int, keys::kPlayTimeTotal},
      {"killRewardStep", K::Int, keys::kKillRewardStep},
      {"scoreRewardStep", K::Int, keys::kScoreRewardStep},
      {"thirdLadderStep", K::Int, keys::kThirdLadderStep},
      {"thirdLadderValue", K::Int, keys::kThirdLadderValue},
      {"allStagesNoticeShown", K::Int, keys::kAllStagesNoticeShown},
      {"quitStamp", K::Int, keys::kQuitStamp},
      {"keyCount", K::Int, keys::kKeyCount},
      {"keyLastTime", K::Int, keys::kKeyLastTime},
      {"lastLoginDay", K::Int, keys::kLastLoginDay},
      {"petEnergy", K::Int, keys::kPetEnergy},
      {"weaponLevels", K::Enc, keys::kWeaponLevels},
      {"ownedItems", K::Enc, keys::kOwnedItems},
      {"itemsInUse", K::Enc, keys::kItemsInUse},
      {"grenadeStock", K::Int, keys::kGrenadeStock},
      {"medicalKitStock", K::Int, keys::kMedicalKitStock},
      {"magazineStock", K::Int, keys::kMagazineStock},
      {"shopHelpSeen", K::Int, keys::kShopHelpSeen},
      {"vibrationOn", K::Int, keys::kVibrationOn},
      {"shakeOn", K::Int, keys::kShakeOn},
      {"masterVolume", K::Float, keys::kMasterVolume, 0, 0, 0, 1.f},
      {"musicVolume", K::Float, keys::kMusicVolume, 0, 0, 0, 1.f},
      {"sfxVolume", K::Float, keys::kSfxVolume, 0, 0, 0, 1.f},
      {"noBannerAds", K::Int, keys::kNoBannerAds},
      {"healthBonusPoints", K::Int, keys::kHealthBonusPoints},
      {"attackBonusPoints", K::Int, keys::kAttackBonusPoints},
      {"spawnReductionPoints", K::Int, keys::kSpawnReductionPoints},
      {"bossHealthFactor", K::Int, keys::kBossHealthFactor},
  };
  return values;
}

const StoredValue* FindStoredValue(std::string_view name) {
  for (const StoredValue& v : StoredValues())
    if (name == v.name) return &v;
  return nullptr;
}

std::optional<StoredKeyMatch> MatchStoredKey(const std::string& key) {
  for (const StoredValue& v : StoredValues())
    if (!v.indexed() && key == v.key) return StoredKeyMatch{&v, -1};
  for (const StoredValue& v : StoredValues()) {
    if (!v.indexed()) continue;
    for (int i = v.firstIndex; i < v.firstIndex + v.count; ++i)
      if (key == v.KeyFor(i)) return StoredKeyMatch{&v, i};
  }
  return std::nullopt;
}

}  // namespace ds

/*
 * Holds the catalogue of the profile's values and uses it to identify keys and to keep stored
 * numbers within bounds. RangeOf picks the bounds by catalogue name; ReadStoredInt applies them to
 * one value as it is read, and ClampStoredNumbers applies them to the store itself. A value
 * missing from the list is read unchanged and is not repaired.
 */
#include "persistence/StoredValues.h"

#include <algorithm>
#include <cmath>

#include "persistence/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

namespace ds {

const char* KindName(StoredKind kind) {
  // No default case, so compilers that check enum switches can point out a kind added without a
  // name.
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
  // Built on the first call and constant afterwards, so pointers to entries stay valid while the
  // program runs. The numbers after the key are firstIndex, count, defaultInt and defaultFloat: 1,
  // 4 makes stageOpen1 to stageOpen4. RangeOf compares these names, so renaming an entry without
  // changing it there silently gives it the general range.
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
      // The game's own, beside the values above: the last level's result until the menu counts it.
      {"levelHandover", K::Enc, keys::kLevelHandover},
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
  // Whole keys are composed and compared, so "stageOpen3" matches with index 3, while "stageOpen",
  // "stageOpen5" and "stageOpen03" match nothing.
  for (const StoredValue& v : StoredValues()) {
    if (!v.indexed()) continue;
    for (int i = v.firstIndex; i < v.firstIndex + v.count; ++i)
      if (key == v.KeyFor(i)) return StoredKeyMatch{&v, i};
  }
  return std::nullopt;
}

// The first matching case wins, and the named cases come before the general ones for floats and
// ints. Both ends are inclusive, and the ends for ints are whole numbers within int, so callers
// can cast them back without loss.
StoredRange RangeOf(const StoredValue& v) {
  constexpr double kMax = INT_MAX;
  const std::string_view n = v.name;
  constexpr int kLatestStamp = 1231235959;  // "MMddHHmmss" of the last second of a year
  if (n == "playerLevel") return {1, 99};
  if (n == "nextLevelExp") return {1, kMax};  // 0 would gain a level on every play
  if (n == "prestigeLevel") return {0, 7};
  if (n == "stageProgress") return {0, 15};
  if (n == "keyCount") return {0, 7};
  if (n == "quitStamp" || n == "keyLastTime") return {0, kLatestStamp};
  if (n == "lastLoginDay") return {0, 1231};
  if (n == "allStagesNoticeShown" || n == "shopHelpSeen" || n == "vibrationOn" || n == "shakeOn" ||
      n == "noBannerAds")
    return {0, 1};
  // Nothing writes these; a damaged one must not turn damage, health or spawn times around.
  if (n == "healthBonusPoints" || n == "attackBonusPoints" || n == "spawnReductionPoints" ||
      n == "bossHealthFactor")
    return {0, 1000};
  if (v.kind == StoredKind::Float) return {0, 1};
  return {0, kMax};
}

namespace {

// Gives nullptr for unknown keys and for the string kinds, which have no numeric range.
const StoredValue* NumberFor(const std::string& key) {
  auto match = MatchStoredKey(key);
  if (!match || (match->value->kind != StoredKind::Int && match->value->kind != StoredKind::Float)) return nullptr;
  return match->value;
}

}  // namespace

int ReadStoredInt(PrefStore& store, const std::string& key, int def) {
  const int v = store.GetInt(key, def);
  const StoredValue* value = NumberFor(key);
  if (!value || value->kind != StoredKind::Int) return v;
  const StoredRange r = RangeOf(*value);
  // The default passes through the clamp as well: playerLevel read with def 0 from an empty
  // profile gives 1. The store keeps its value.
  return std::clamp(v, static_cast<int>(r.lo), static_cast<int>(r.hi));
}

int ClampStoredNumbers(PrefStore& store) {
  int changed = 0;
  // Lives until the function returns, so the corrections fall into the same group.
  PrefGroup group(store);
  for (const StoredValue& v : StoredValues()) {
    if (v.kind != StoredKind::Int && v.kind != StoredKind::Float) continue;
    const StoredRange r = RangeOf(v);
    const int first = v.indexed() ? v.firstIndex : 0;
    const int last = v.indexed() ? v.firstIndex + v.count - 1 : 0;
    for (int i = first; i <= last; ++i) {
      const std::string key = v.indexed() ? v.KeyFor(i) : std::string(v.key);
      // A missing value stays missing; a correction must not create keys.
      if (!store.HasKey(key)) continue;
      if (v.kind == StoredKind::Int) {
        // A row of another kind reads as the default either way: only stored ints are checked.
        const int a = store.GetInt(key, INT_MIN), b = store.GetInt(key, INT_MAX);
        // Two reads with different defaults agree when a real int is stored; if they differ, each
        // returned its own default.
        if (a != b) continue;
        // A playerLevel of 150 becomes 99, a negative killTotal 0.
        const int kept = std::clamp(a, static_cast<int>(r.lo), static_cast<int>(r.hi));
        if (kept == a) continue;
        Log::Warn("profile: ", v.name, " ('", key, "') holds ", a, ", outside ", static_cast<long long>(r.lo), "..",
                  static_cast<long long>(r.hi), "; it is kept as ", kept);
        store.SetInt(key, kept);
      } else {
        const float a = store.GetFloat(key, -1.f), b = store.GetFloat(key, 2.f);
        // A NaN never equals itself, so a stored NaN looks like two different defaults; the isnan
        // test lets it through to be repaired.
        if (a != b && !(std::isnan(a) && std::isnan(b))) continue;
        // std::clamp would hand a NaN back unchanged, so it is replaced by the catalogue default,
        // 1 for the volumes.
        const float kept = std::isnan(a) ? v.defaultFloat : std::clamp(a, static_cast<float>(r.lo), static_cast<float>(r.hi));
        if (kept == a) continue;
        Log::Warn("profile: ", v.name, " ('", key, "') holds ", a, ", outside ", r.lo, "..", r.hi, "; it is kept as ", kept);
        store.SetFloat(key, kept);
      }
      ++changed;
    }
  }
  return changed;
}

}  // namespace ds

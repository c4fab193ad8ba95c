/*
 * Checks the table of stored values from three sides: the key strings it hands out, the text dump
 * made from raw entries, and the sweep that pulls stored numbers back into range. The key and
 * range tests walk StoredValues() itself, so their loops also cover a newly added value, but the
 * fixed counts at their ends must then be revisited. The dump test builds its entries by hand and
 * compares whole lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "persistence/HanConvCode.h"
#include "persistence/ProfileDump.h"
#include "persistence/StoredValues.h"
#include "persistence/Utility.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {

TEST(Catalogue, FixedKeysAndOneKeyStringPerValue) {
  const std::pair<const char*, const char*> fixed[] = {
      {"firstRunDone", "first"},      {"prestigeLevel", "prestige"}, {"petEnergy", "roboEneger"},
      {"weaponLevels", "wpLv"},       {"keyCount", "chance"},         {"keyLastTime", "lastTime"},
      {"lastLoginDay", "lastDay"},    {"shopHelpSeen", "helpWin"},    {"vibrationOn", "vibra"},
      {"shakeOn", "shake"},           {"masterVolume", "master volume"}, {"sfxVolume", "sfx volume"},
      {"musicVolume", "music volume"}};
  for (auto [name, key] : fixed) {
    const StoredValue* v = FindStoredValue(name);
    ASSERT_NE(v, nullptr) << name;
    EXPECT_STREQ(v->key, key);
  }
  EXPECT_EQ(FindStoredValue("requestRecord")->KeyFor(3), "quest_3");
  EXPECT_FLOAT_EQ(FindStoredValue("musicVolume")->defaultFloat, 1.f);

  // Every concrete key belongs to exactly one value, so no two values can overwrite each other.
  std::set<std::string> keys;
  // The set drops duplicates while total counts every insertion, so the two agree only when no key
  // occurs twice. An indexed value adds the keys from firstIndex up to firstIndex + count - 1.
  std::size_t total = 0;
  for (const StoredValue& v : StoredValues()) {
    if (!v.indexed()) {
      keys.insert(v.key), ++total;
      continue;
    }
    for (int i = v.firstIndex; i < v.firstIndex + v.count; ++i) keys.insert(v.KeyFor(i)), ++total;
  }
  EXPECT_EQ(keys.size(), total);
  for (const std::string& k : keys) ASSERT_TRUE(MatchStoredKey(k)) << k;
  EXPECT_EQ(StoredValues().size(), 41u);  // the 40 of the profile's catalogue and the level hand-over
}

TEST(Catalogue, DumpShowsEveryValueSortedWithoutPlainTexts) {
  const DigitTables& digits = CodecSettings::Defaults().digits;
  std::map<std::string, SqlitePrefStore::Value> entries;
  const std::string secret = Utility::EncDa("1,1,0,0,");
  entries["chance"] = 5;
  entries["music volume"] = 0.5f;
  entries["stageOpen2"] = 7;
  entries["quest_0"] = secret;
  entries["coinBox"] = HanConvCode::Encode(digits, "12,500");
  entries["prestige"] = std::string("oops");  // wrong kind
  // The tab inside this key has to come out as a backslash and a t, or it would split the
  // tab-separated columns. No catalogue value owns the key, so its name column is a dash and only
  // the length of its text, 6, is shown.
  entries["odd\tkey"] = std::string("hidden");
  entries["vibra"] = SqlitePrefStore::Unusable{};
  // The map holds the entries by key, chance before coinBox, but the lines come out by value name,
  // so coinBalance stands before keyCount.
  const std::vector<std::string> lines = DumpProfile(entries, digits);
  const std::vector<std::string> expected = {
      "-\todd\\tkey\tstring\t[6 chars]",
      "coinBalance\tcoinBox\tcode\t12500",
      "keyCount\tchance\tint\t5",
      "musicVolume\tmusic volume\tfloat\t0.5",
      "prestigeLevel\tprestige\tint\t(stored as string; reads as the default)",
      "requestRecord[0]\tquest_0\tenc\t[" + std::to_string(secret.size()) + " chars]",
      "stageProgress[2]\tstageOpen2\tint\t7",
      "vibrationOn\tvibra\tint\t(stored as unusable; reads as the default)",
  };
  EXPECT_EQ(lines, expected);
}

// Every stored number of the catalogue at each end of int (and beyond its range) is held inside
// its range by the start-up sweep, and a value already inside is left alone.
TEST(Catalogue, EveryStoredNumberIsHeldInsideItsRange) {
  MemoryPrefStore store;
  int cases = 0;
  for (const StoredValue& v : StoredValues()) {
    if (v.kind != StoredKind::Int && v.kind != StoredKind::Float) continue;
    const StoredRange r = RangeOf(v);
    const std::string key = v.indexed() ? v.KeyFor(v.firstIndex) : std::string(v.key);
    SCOPED_TRACE(key);
    const double nonsense[] = {-2147483648.0, -1, r.hi + 1, 2147483647.0, r.lo};
    for (double bad : nonsense) {
      // The clamp to int's limits comes before the cast because converting a double outside int's
      // range is undefined; a range ending at 2147483647 would make r.hi + 1 just such a value.
      if (v.kind == StoredKind::Int) store.SetInt(key, static_cast<int>(std::max(-2147483648.0, std::min(bad, 2147483647.0))));
      else store.SetFloat(key, static_cast<float>(bad));
      ClampStoredNumbers(store);
      const double kept = v.kind == StoredKind::Int ? static_cast<double>(store.GetInt(key, -7))
                                                    : static_cast<double>(store.GetFloat(key, -7));
      EXPECT_GE(kept, r.lo) << bad;
      EXPECT_LE(kept, r.hi) << bad;
      // Read as an int, a float entry gives the fallback 0, while an int entry gives the clamped
      // number.
      EXPECT_EQ(ReadStoredInt(store, key, 0), v.kind == StoredKind::Int ? static_cast<int>(kept) : 0);
      ++cases;
    }
  }
  EXPECT_EQ(cases, 5 * 33);  // the catalogue's 30 ints (a stage progress standing for all four) and 3 volumes
}

}  // namespace
}  // namespace ds

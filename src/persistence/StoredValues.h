#pragma once
// The catalogue of the profile: every stored value's name, kind, key and default, in one place.
// Keys come from StoredKeys.h; a per-stage or per-card value is a key prefix plus a decimal
// index (stageProgress: stage 1 to 4; requestRecord: card 0 to 3).
#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ds {

class PrefStore;

enum class StoredKind {
  Int,
  Float,
  Enc,   // a string through Utility::EncDa / DecDa
  Code,  // a balance's digits through HanConvCode
};
const char* KindName(StoredKind kind);  // "int", "float", "enc", "code"

struct StoredValue {
  const char* name;  // e.g. "keyCount"
  StoredKind kind;
  const char* key;   // the key, or the prefix of an indexed value
  int firstIndex = 0;
  int count = 0;     // 0: one value under `key`; else key + index for count indices from firstIndex
  int defaultInt = 0;
  float defaultFloat = 0;

  bool indexed() const { return count > 0; }
  std::string KeyFor(int index) const { return std::string(key) + std::to_string(index); }
};

const std::vector<StoredValue>& StoredValues();
const StoredValue* FindStoredValue(std::string_view name);

// Which catalogue value a store key holds; index is -1 for a value that is not indexed.
struct StoredKeyMatch {
  const StoredValue* value;
  int index;
};
std::optional<StoredKeyMatch> MatchStoredKey(const std::string& key);

// The range a stored number may hold (ints: whole numbers, floats: the volumes). Counts and totals
// are never negative; levels, flags, stamps and the key count have the bounds their Parts give.
struct StoredRange {
  double lo, hi;
};
StoredRange RangeOf(const StoredValue& value);

// The stored number under `key` held to its catalogue range (a key the catalogue does not know
// reads unchanged): for readers whose arithmetic a damaged profile must not push past its ends.
int ReadStoredInt(PrefStore& store, const std::string& key, int def = 0);

// Puts every stored number that lies outside its range (or is not a number: a NaN volume) back
// inside it, in one group, with a log line each. Returns how many were changed.
int ClampStoredNumbers(PrefStore& store);

}  // namespace ds

#pragma once
// The catalogue of the profile: every stored value's name, kind, key and default, in one place.
// Keys come from StoredKeys.h; a per-stage or per-card value is a key prefix plus a decimal
// index (stageProgress: stage 1 to 4; requestRecord: card 0 to 3).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ds {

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

}  // namespace ds

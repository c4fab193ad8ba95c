#pragma once
// Questions asked of the profile before the game trusts it: can the codec settings in force read
// it, is the first-run marker readable, does it hold progress a starting profile would overwrite.
#include <string>

namespace ds {

class PrefStore;
struct CodecSettings;

enum class FirstRunMarker {
  Absent,      // no marker (or an empty one): a first run, unless the profile holds progress
  Done,        // "1": the starting profile exists
  Reset,       // "0": a prestige asked for a new starting profile
  Unreadable,  // anything else: a damaged marker, or one written with other codec settings
};
FirstRunMarker ReadFirstRunMarker(PrefStore& store, const std::string& key);

// True when the profile holds values a player earned (balances, levels, stage progress, totals,
// purchases): a starting profile must never be written over them.
bool HasProgress(PrefStore& store);

// Whether `settings` read the encrypted and digit-coded values of a profile: a value is read when
// it decodes to plain text that encodes back to exactly what is stored.
struct CodecFit {
  int encrypted = 0, encryptedRead = 0;
  int coded = 0, codedRead = 0;
  // None of the values of a kind that the profile holds can be read: the profile was written
  // with other settings (one damaged value leaves the others readable).
  bool Mismatch() const { return (encrypted > 0 && encryptedRead == 0) || (coded > 0 && codedRead == 0); }
};
CodecFit CheckCodecFit(PrefStore& store, const CodecSettings& settings);

}  // namespace ds

/*
 * Judges a stored profile by reading it: what the first-run marker says, whether earned values
 * exist, and how many encoded values the given settings can read. Both codecs are tested by
 * decoding a value and encoding the result again, which must reproduce the stored string.
 */
#include "persistence/ProfileCheck.h"

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "persistence/StoredValues.h"
#include "persistence/Utility.h"
#include "platform/store/PrefStore.h"

namespace ds {
namespace {

// Plain text a codec wrote: no control characters and no replacement for undecodable bytes.
bool LooksWritten(const std::string& plain) {
  if (plain.find("\xEF\xBF\xBD") != std::string::npos) return false;
  // unsigned char keeps the bytes of multi-byte UTF-8 characters from comparing as negative and
  // being refused.
  for (unsigned char c : plain)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

// The round trip alone does not reveal a wrong password, since decrypting and encrypting with the
// same wrong key can restore the stored bytes. LooksWritten is there to reject the garbage in
// between. plainOut is filled on success only.
bool ReadsEncrypted(const std::string& stored, const CodecSettings& s, std::string* plainOut = nullptr) {
  std::string plain, again, error;
  if (!Utility::TryDecDa(stored, s.passwordText, s.ivText, plain, error) || !LooksWritten(plain)) return false;
  if (!Utility::TryEncDa(plain, s.passwordText, s.ivText, again, error) || again != stored) return false;
  if (plainOut) *plainOut = plain;
  return true;
}

bool ReadsCoded(const std::string& stored, const DigitTables& tables) {
  bool cut = false;
  const std::string digits = HanConvCode::Decode(tables, stored, &cut);
  return !cut && !digits.empty() && HanConvCode::Encode(tables, digits) == stored;
}

}  // namespace

FirstRunMarker ReadFirstRunMarker(PrefStore& store, const std::string& key) {
  const std::string stored = store.GetString(key, "");
  if (stored.empty()) return FirstRunMarker::Absent;
  std::string plain;
  if (!ReadsEncrypted(stored, {CipherKeys::pKey, CipherKeys::vKey, {}}, &plain)) return FirstRunMarker::Unreadable;
  if (plain == "1") return FirstRunMarker::Done;
  if (plain == "0") return FirstRunMarker::Reset;
  return FirstRunMarker::Unreadable;
}

bool HasProgress(PrefStore& store) {
  // Presence counts, not the value: a stored balance or total of 0 is progress too.
  for (const char* key : {keys::kCoinBalance, keys::kGoldBalance, keys::kPlayerLevel, keys::kLevelExp, keys::kKillTotal,
                          keys::kScoreTotal, keys::kPlayTimeTotal, keys::kRequestPlayCount, keys::kPrestigeLevel,
                          keys::kWeaponLevels, keys::kOwnedItems})
    if (store.HasKey(key)) return true;
  for (int stage = 1; stage <= 4; ++stage)
    if (store.HasKey(keys::kStageProgressPrefix + std::to_string(stage))) return true;
  return false;
}

CodecFit CheckCodecFit(PrefStore& store, const CodecSettings& settings) {
  CodecFit fit;
  for (const StoredValue& v : StoredValues()) {
    if (v.kind != StoredKind::Enc && v.kind != StoredKind::Code) continue;
    // A value without an index runs the loop once; requestRecord runs over 0 to 3.
    const int first = v.indexed() ? v.firstIndex : 0;
    const int last = v.indexed() ? v.firstIndex + v.count - 1 : 0;
    for (int i = first; i <= last; ++i) {
      const std::string stored = store.GetString(v.indexed() ? v.KeyFor(i) : std::string(v.key), "");
      // Missing and empty values enter neither count, so an empty profile is no mismatch.
      if (stored.empty()) continue;
      if (v.kind == StoredKind::Enc) {
        ++fit.encrypted;
        if (ReadsEncrypted(stored, settings)) ++fit.encryptedRead;
      } else {
        ++fit.coded;
        if (ReadsCoded(stored, settings.digits)) ++fit.codedRead;
      }
    }
  }
  return fit;
}

}  // namespace ds

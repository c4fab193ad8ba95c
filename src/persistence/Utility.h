#pragma once
// The encrypted text form of stored strings: UTF-8 bytes, AES-256-CBC under a key derived from
// the password text (PBKDF2-HMAC-SHA1, 1000 rounds, the password's ASCII bytes as salt), the IV
// text's bytes as IV, zero-filled to whole blocks, then Base64. The IV is fixed, so the same text
// always gives the same stored text; DecDa(EncDa(s)) == s unless s ends in U+0000.
#include <string>

namespace ds {

// The cipher's two texts, process-wide. The Intro scene sets them from its key texts before it
// touches the store; until then (and after a process-state reset) they hold the configured
// texts, so a run that starts in a later scene still reads the profile it wrote.
struct CipherKeys {
  static std::string pKey;  // the password text
  static std::string vKey;  // the initialisation-vector text
};

namespace Utility {

// With the process-wide CipherKeys. A failure (unusable keys, input that is not Base64 or not
// whole blocks) logs one line without the data and gives "": callers already read "" as absent.
std::string EncDa(const std::string& enData);
std::string DecDa(const std::string& deData);

// The same with explicit texts and a reason on failure (never containing the texts or the data).
bool TryEncDa(const std::string& plain, const std::string& pKey, const std::string& vKey, std::string& out,
              std::string& error);
bool TryDecDa(const std::string& base64, const std::string& pKey, const std::string& vKey, std::string& out,
              std::string& error);

// How many times a key was derived in this process: the key is derived once per password text.
int KeyDerivations();

}  // namespace Utility
}  // namespace ds

/*
 * Encrypts and decrypts the profile's strings with AES-256 in CBC mode, stored as Base64. The Try
 * functions take the password and IV texts from the caller and report errors; EncDa and DecDa use
 * the process-wide CipherKeys and log a failure, returning an empty string. The AES key comes from
 * DerivedKey, which remembers the last one.
 */
#include "persistence/Utility.h"

#include <algorithm>

#include "persistence/CodecSettings.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/crypto/Crypto.h"

namespace ds {

std::string CipherKeys::pKey = CurrentCodecSettings().passwordText;
std::string CipherKeys::vKey = CurrentCodecSettings().ivText;

namespace {

// Initialized after the two definitions above; the callback loads both texts again from the
// settings in force. The key cache needs no clearing, because it compares the password text.
const bool g_reset = ProcessState::Register([] {
  CipherKeys::pKey = CurrentCodecSettings().passwordText;
  CipherKeys::vKey = CurrentCodecSettings().ivText;
});

constexpr int kIterations = 1000;

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct KeyCache {
  bool valid = false;
  std::string password;
  std::string key;
  int derivations = 0;
};
KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}

// 1000 rounds cost about as much as fifty store writes: derive once per password text.
bool DerivedKey(const std::string& pKey, const std::string& vKey, std::string& key, std::string& error) {
  if (!IsAscii(pKey) || pKey.size() < 8) {
    error = "the cipher password text is not set or too short";
    return false;
  }
  if (!IsAscii(vKey) || vKey.size() != crypto::kAesBlock) {
    error = "the cipher IV text is not 16 ASCII characters";
    return false;
  }
  KeyCache& c = Cache();
  // The password text also serves as salt, so the key depends on pKey alone and a new IV needs no
  // derivation. One entry is held: going back and forth between two passwords derives at every
  // switch.
  if (!c.valid || c.password != pKey) {
    std::string derived;
    if (!crypto::Pbkdf2HmacSha1(pKey, pKey, kIterations, crypto::kAes256KeyBytes, derived)) {
      error = "the key derivation failed";
      return false;
    }
    c.password = pKey;
    c.key = std::move(derived);
    c.valid = true;
    ++c.derivations;
  }
  key = c.key;
  return true;
}

// Bytes that are not UTF-8 become U+FFFD, as a text decoder would make them.
std::string AsUtf8(std::string bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) break;
    i += len;
  }
  if (i == bytes.size()) return bytes;  // the usual case: nothing to mend
  std::string out = bytes.substr(0, i);
  while (i < bytes.size()) {
    const std::size_t len = Utf8SequenceLength(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      // One byte is skipped per replacement, so a valid sequence right behind a bad byte survives.
      ++i;
    } else {
      out.append(bytes, i, len);
      i += len;
    }
  }
  return out;
}

}  // namespace

namespace Utility {

bool TryEncDa(const std::string& plain, const std::string& pKey, const std::string& vKey, std::string& out,
              std::string& error) {
  // Empty text stays empty without needing a usable password.
  if (plain.empty()) {
    out.clear();
    return true;
  }
  std::string key;
  if (!DerivedKey(pKey, vKey, key, error)) return false;
  std::string padded = plain;
  // Rounded up to whole blocks with zero bytes: 5 bytes become 16, 16 stay 16 and 17 become 32.
  padded.resize((plain.size() + crypto::kAesBlock - 1) / crypto::kAesBlock * crypto::kAesBlock, '\0');
  std::string cipher;
  if (!crypto::Aes256CbcEncrypt(key, vKey, padded, cipher)) {
    error = "the encryption failed";
    return false;
  }
  out = crypto::Base64Encode(cipher);
  return true;
}

bool TryDecDa(const std::string& base64, const std::string& pKey, const std::string& vKey, std::string& out,
              std::string& error) {
  std::string cipher;
  if (!crypto::Base64Decode(base64, cipher)) {
    error = "the text is not valid Base64";
    return false;
  }
  if (cipher.size() % crypto::kAesBlock != 0) {
    error = "the text holds " + std::to_string(cipher.size()) + " bytes, not a whole number of 16-byte blocks";
    return false;
  }
  if (cipher.empty()) {
    out.clear();
    return true;
  }
  std::string key;
  if (!DerivedKey(pKey, vKey, key, error)) return false;
  std::string plain;
  if (!crypto::Aes256CbcDecrypt(key, vKey, cipher, plain)) {
    error = "the decryption failed";
    return false;
  }
  // The zero padding carries no length, so trailing zero bytes are all taken as padding; text to
  // be stored must not end in one.
  const auto end = plain.find_last_not_of('\0');
  plain.resize(end == std::string::npos ? 0 : end + 1);
  out = AsUtf8(std::move(plain));
  return true;
}

// "" comes back for empty input as well as for a failure, so a caller can tell them apart by
// passing non-empty text, as handover::Save does.
std::string EncDa(const std::string& enData) {
  std::string out, error;
  if (TryEncDa(enData, CipherKeys::pKey, CipherKeys::vKey, out, error)) return out;
  Log::Error("EncDa: ", error, "; nothing can be stored for this value");
  return {};
}

std::string DecDa(const std::string& deData) {
  std::string out, error;
  if (TryDecDa(deData, CipherKeys::pKey, CipherKeys::vKey, out, error)) return out;
  Log::Warn("DecDa: ", error, "; it reads as \"\"");
  return {};
}

// Grows when a key is derived for a changed password, not with each call that uses the key.
int KeyDerivations() { return Cache().derivations; }

}  // namespace Utility
}  // namespace ds

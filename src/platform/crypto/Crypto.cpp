/*
 * Wraps OpenSSL's key derivation, block cipher and Base64 calls behind size and form checks. Both
 * AES entry points go through AesCbc, which differs between them only by a direction flag and
 * draws on one process-wide cipher object and a context per thread. Functions with an `out`
 * parameter work in a local buffer and move it into `out` as the last step, which is what leaves
 * `out` untouched on failure.
 */
#include "platform/crypto/Crypto.h"

#include <openssl/evp.h>

#include <cstdint>
#include <memory>

namespace ds::crypto {
namespace {

// Fetching an algorithm is a provider look-up; do it once. The fetched object is shareable.
const EVP_CIPHER* Aes256Cbc() {
  static std::unique_ptr<EVP_CIPHER, decltype(&EVP_CIPHER_free)> cipher(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr),
                                                                        &EVP_CIPHER_free);
  return cipher.get();
}

// One context per thread, re-initialised per call: allocation would cost more than the work.
EVP_CIPHER_CTX* Context() {
  // The thread owns this context, so callers must not free it or hand it to another thread.
  thread_local std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                                   &EVP_CIPHER_CTX_free);
  return ctx.get();
}

bool AesCbc(int encrypt, std::string_view key, std::string_view iv, std::string_view in, std::string& out) {
  if (key.size() != kAes256KeyBytes || iv.size() != kAesBlock || in.size() % kAesBlock != 0) return false;
  // OpenSSL takes lengths as int; the limit also leaves room for the extra block added to the
  // buffer below.
  if (in.size() > static_cast<std::size_t>(INT32_MAX - static_cast<int>(kAesBlock))) return false;
  const EVP_CIPHER* cipher = Aes256Cbc();
  EVP_CIPHER_CTX* ctx = Context();
  if (!cipher || !ctx) return false;
  // Empty input succeeds with empty output, but only once the key and IV sizes have passed.
  if (in.empty()) {
    out.clear();
    return true;
  }
  if (EVP_CipherInit_ex2(ctx, cipher, reinterpret_cast<const unsigned char*>(key.data()),
                         reinterpret_cast<const unsigned char*>(iv.data()), encrypt, nullptr) != 1)
    return false;
  // With padding on, encrypting 16 bytes would give 32 and fail the length check below; decrypting
  // would try to strip padding that callers never added.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string buf(in.size() + kAesBlock, '\0');
  int n = 0;
  int tail = 0;
  auto* dst = reinterpret_cast<unsigned char*>(buf.data());
  if (EVP_CipherUpdate(ctx, dst, &n, reinterpret_cast<const unsigned char*>(in.data()), static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx, dst + n, &tail) != 1)
    return false;
  buf.resize(static_cast<std::size_t>(n + tail));
  if (buf.size() != in.size()) return false;
  out = std::move(buf);
  return true;
}

// Gives a character's 6-bit value, or -1 outside the alphabet. '=' is -1 too, which is how
// Base64Decode refuses it anywhere before the final padding.
int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length,
                    std::string& out) {
  if (iterations < 1 || length == 0 || length > 1024) return false;
  std::string buf(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                        reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
                        EVP_sha1(), static_cast<int>(length), reinterpret_cast<unsigned char*>(buf.data())) != 1)
    return false;
  out = std::move(buf);
  return true;
}

bool Aes256CbcEncrypt(std::string_view key, std::string_view iv, std::string_view in, std::string& out) {
  return AesCbc(1, key, iv, in, out);
}

bool Aes256CbcDecrypt(std::string_view key, std::string_view iv, std::string_view in, std::string& out) {
  return AesCbc(0, key, iv, in, out);
}

std::string Base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // Every started group of 3 bytes takes 4 characters, and EVP_EncodeBlock also writes a closing
  // NUL: 5 bytes need 4 * 2 + 1 = 9, cut back to 8 by the resize.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

bool Base64Decode(std::string_view text, std::string& out) {
  if (text.empty()) {
    out.clear();
    return true;
  }
  if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  // The library decoder skips blanks and accepts '=' in odd places; check the form first.
  std::size_t pad = 0;
  // Reading the second-last character is in range, since a non-empty multiple of 4 has at least 4.
  if (text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
  for (std::size_t i = 0; i < text.size() - pad; ++i)
    if (Base64Value(static_cast<unsigned char>(text[i])) < 0) return false;
  // Sized as if there were no padding: "QUJDRA==" gives 8 / 4 * 3 = 6 bytes, and dropping its pad
  // of 2 afterwards leaves the 4 bytes "ABCD".
  std::string buf(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buf.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0 || static_cast<std::size_t>(n) != buf.size()) return false;
  // The library counts the '=' padding as zero bytes.
  buf.resize(buf.size() - pad);
  out = std::move(buf);
  return true;
}

}  // namespace ds::crypto

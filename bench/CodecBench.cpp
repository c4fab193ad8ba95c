// The save codecs beside the raw library calls they wrap. A stored record is about 40 bytes
// (a request card: eight ':'-separated fields).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/Utility.h"
#include "platform/crypto/Crypto.h"

namespace {

// Times the save codec's encode and decode beside the same AES-256-CBC and Base64 work done
// through direct OpenSSL calls, then key derivation and a digit-code round trip on their own. The
// raw pair gets its key from Key() before timing starts. The raw decrypt reads text made by EncDa,
// so key, IV, zero fill and Base64 form must match on both sides.
const std::string kRecord = "2:1:35:12:4200:Northside Cold Storage:3:";  // 40 bytes

// One string serves as both password and salt. The 32 bytes are an AES-256 key; SHA-1 yields 20
// bytes a block, so PBKDF2 computes two blocks of 1,000 rounds each.
std::string Key() {
  std::string key;
  const std::string& p = ds::CipherKeys::pKey;
  ds::crypto::Pbkdf2HmacSha1(p, p, 1000, 32, key);
  return key;
}

void BM_EncDa(benchmark::State& state) {
  ds::Utility::EncDa(kRecord);  // the key is derived once, as in the game
  for (auto _ : state) benchmark::DoNotOptimize(ds::Utility::EncDa(kRecord));
}
BENCHMARK(BM_EncDa);

// The same bytes with a precomputed key: zero fill, EVP AES-256-CBC, Base64.
void BM_RawAes(benchmark::State& state) {
  const std::string key = Key();
  const std::string& iv = ds::CipherKeys::vKey;
  std::string padded = kRecord;
  // With padding off, CBC takes whole 16-byte blocks only, so the 40-byte record grows to 48.
  padded.resize(48, '\0');
  unsigned char cipher[64];
  // Base64 turns 48 bytes into 64 characters, and EVP_EncodeBlock adds a terminating zero: 65
  // bytes used.
  unsigned char text[96];
  for (auto _ : state) {
    // Created and freed on every pass, so the context's cost counts as part of a call.
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    EVP_EncryptInit_ex2(ctx, EVP_aes_256_cbc(), reinterpret_cast<const unsigned char*>(key.data()),
                        reinterpret_cast<const unsigned char*>(iv.data()), nullptr);
    // Left on, OpenSSL's own padding would add a full block to the 48 bytes and make 64.
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_EncryptUpdate(ctx, cipher, &n, reinterpret_cast<const unsigned char*>(padded.data()), 48);
    EVP_EncryptFinal_ex(ctx, cipher + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    const int len = EVP_EncodeBlock(text, cipher, n + tail);
    benchmark::DoNotOptimize(std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(len)));
  }
}
BENCHMARK(BM_RawAes);

void BM_DecDa(benchmark::State& state) {
  const std::string stored = ds::Utility::EncDa(kRecord);
  for (auto _ : state) benchmark::DoNotOptimize(ds::Utility::DecDa(stored));
}
BENCHMARK(BM_DecDa);

void BM_RawAesDecrypt(benchmark::State& state) {
  const std::string key = Key();
  const std::string& iv = ds::CipherKeys::vKey;
  const std::string stored = ds::Utility::EncDa(kRecord);
  unsigned char cipher[64];
  unsigned char plain[64];
  for (auto _ : state) {
    // Every 4 characters give 3 bytes, so 64 become 48. EVP_DecodeBlock also counts the bytes that
    // '=' stands for, but 48 divides by 3 and needs none.
    const int raw = EVP_DecodeBlock(cipher, reinterpret_cast<const unsigned char*>(stored.data()),
                                    static_cast<int>(stored.size()));
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n = 0, tail = 0;
    EVP_DecryptInit_ex2(ctx, EVP_aes_256_cbc(), reinterpret_cast<const unsigned char*>(key.data()),
                        reinterpret_cast<const unsigned char*>(iv.data()), nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    EVP_DecryptUpdate(ctx, plain, &n, cipher, raw);
    EVP_DecryptFinal_ex(ctx, plain + n, &tail);
    EVP_CIPHER_CTX_free(ctx);
    std::string text(reinterpret_cast<char*>(plain), static_cast<std::size_t>(n + tail));
    // Cuts the zero fill, 48 bytes back to 40. If only zeros were left, npos + 1 wraps to 0 and
    // the text becomes empty. A record's own trailing zeros would be lost too.
    text.resize(text.find_last_not_of('\0') + 1);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_RawAesDecrypt);

// What the key cache saves on every call.
void BM_KeyDerivation(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Key());
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

void BM_HanConvRoundTrip(benchmark::State& state) {
  const ds::DigitTables& t = ds::CurrentCodecSettings().digits;
  // Encoding and decoding are timed together as one figure.
  for (auto _ : state) benchmark::DoNotOptimize(ds::HanConvCode::Decode(t, ds::HanConvCode::Encode(t, "1,234,567")));
}
BENCHMARK(BM_HanConvRoundTrip);

}  // namespace

BENCHMARK_MAIN();

#pragma once
// The few primitives the save codecs need, on OpenSSL 3: PBKDF2-HMAC-SHA1, AES-256-CBC with no
// library padding, and strict standard Base64. Bytes travel in std::string (any byte value).
// Every call returns a status instead of throwing; failures never leave partial output.
#include <string>
#include <string_view>

namespace ds::crypto {

inline constexpr std::size_t kAesBlock = 16;
inline constexpr std::size_t kAes256KeyBytes = 32;

// PBKDF2 (RFC 2898) with HMAC-SHA1. False when the library refuses (e.g. zero iterations).
bool Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations, std::size_t length,
                    std::string& out);

// AES-256-CBC over whole blocks only: `key` must be 32 bytes, `iv` 16, `in` a multiple of 16.
// The output has the input's length. False (out untouched) on wrong sizes or a library failure.
bool Aes256CbcEncrypt(std::string_view key, std::string_view iv, std::string_view in, std::string& out);
bool Aes256CbcDecrypt(std::string_view key, std::string_view iv, std::string_view in, std::string& out);

// Standard alphabet, '=' padding, no line breaks.
std::string Base64Encode(std::string_view bytes);
// Strict: length a multiple of 4, only alphabet characters, '=' only as the last one or two.
// No whitespace is skipped. False (out untouched) for anything else.
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace ds::crypto

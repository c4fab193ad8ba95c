/*
 * Pins the text cipher at two levels: the crypto primitives against known answers, and EncDa and
 * DecDa against fixed texts, damaged input and bad settings. Stored text is Base64 over whole
 * 16-byte blocks; when decoding fails, DecDa returns an empty string and logs a line. The password
 * and IV texts are the mutable statics CipherKeys::pKey and vKey, so tests that change them rely
 * on the Codec fixture, which resets process state before and after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "platform/core/Core.h"
#include "platform/crypto/Crypto.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// Reads the bytes as unsigned char so that values from 0x80 up cannot give a negative table index;
// 0x0c becomes "0c", high half first.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {d[c >> 4], d[c & 15]};
  return out;
}
// Takes two digits per byte and ignores an odd one at the end; std::stoi throws on a pair such as
// "zz".
std::string Unhex(const std::string& hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

// Captures log lines and restores the cipher texts around each test.
class Codec : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProcessState();
    Log::SetCapture(&lines);
  }
  void TearDown() override {
    // The log was given a pointer to this fixture's lines, so it has to be detached before they
    // are destroyed.
    Log::SetCapture(nullptr);
    ResetProcessState();
  }
  std::vector<std::string> lines;
};

// Published vectors: RFC 6070 (PBKDF2-HMAC-SHA1), SP 800-38A F.2.5 (AES-256-CBC), RFC 4648.
TEST(Crypto, KnownAnswers) {
  struct Pbkdf2Case {
    const char* password;
    const char* salt;
    int iterations;
    const char* hex;
  };
  for (const auto& c : {Pbkdf2Case{"password", "salt", 1, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
                        Pbkdf2Case{"password", "salt", 2, "ea600e44311f192490414fa62d3027f05da0c066"},
                        Pbkdf2Case{"password", "salt", 4096, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"}}) {
    std::string out;
    ASSERT_TRUE(crypto::Pbkdf2HmacSha1(c.password, c.salt, c.iterations, 20, out));
    EXPECT_EQ(Hex(out), c.hex) << c.iterations;
  }

  const std::string key = Unhex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const std::string iv = Unhex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = Unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  std::string cipher, back;
  // The plain text is two whole blocks and the expected cipher text is 32 bytes too, so this layer
  // adds no padding and its caller has to supply full blocks.
  ASSERT_TRUE(crypto::Aes256CbcEncrypt(key, iv, plain, cipher));
  EXPECT_EQ(Hex(cipher), "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
  ASSERT_TRUE(crypto::Aes256CbcDecrypt(key, iv, cipher, back));
  EXPECT_EQ(back, plain);

  const std::pair<const char*, const char*> b64[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
                                                     {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                     {"foobar", "Zm9vYmFy"}};
  for (auto [raw, text] : b64) {
    EXPECT_EQ(crypto::Base64Encode(raw), text);
    // Starts non-empty so that the "" case proves the output is replaced.
    std::string decoded = "x";
    ASSERT_TRUE(crypto::Base64Decode(text, decoded)) << text;
    EXPECT_EQ(decoded, raw);
  }
}

TEST(Crypto, RefusesWrongSizesAndMalformedBase64) {
  std::string out = "untouched";
  const std::string key(32, 'k'), iv(16, 'i');
  EXPECT_FALSE(crypto::Aes256CbcEncrypt(key, iv, std::string(17, 'a'), out));  // partial block
  EXPECT_FALSE(crypto::Aes256CbcEncrypt(key.substr(1), iv, std::string(16, 'a'), out));
  EXPECT_FALSE(crypto::Aes256CbcDecrypt(key, iv.substr(1), std::string(16, 'a'), out));
  for (const char* bad : {"Zg=", "Zg", "Z===", "====", "=Zg=", "Zm=v", "Zm9v\n", " Zm9v", "Zm9v!A==", "Zm-v", "Zm9vYg=A"}) {
    EXPECT_FALSE(crypto::Base64Decode(bad, out)) << bad;
  }
  EXPECT_EQ(out, "untouched");
}

// Expected texts computed outside this code (Python's hashlib + the openssl command line) for
// the default cipher texts.
TEST_F(Codec, EncDaMatchesIndependentVectors) {
  // The lengths straddle the 16-byte block: 15 and 16 bytes both give one block, 24 Base64
  // characters, while 17 give two, 44 characters. With the same key and IV, the 16- and 17-byte
  // texts share their first block, hence the matching start of their stored forms.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"abcdefghijklmno", "LyWjYe9x4x4AVOgybEuz/g=="},                             // 15 bytes
      {"abcdefghijklmnop", "jhcYC7u0+Oy6BECpi7he1g=="},                            // 16: no extra block
      {"abcdefghijklmnopq", "jhcYC7u0+Oy6BECpi7he1u8xNuwic7WsKkFBbowB7Mg="},       // 17
      {"창고 좀비 1,000개", "t4SxFv0zRvbxDelYmq2ytIAVUBlg5FH7PiRnNZM1Blg="},       // 22 bytes of UTF-8
      {"1", "NG9mbgBnAdpPa5G75/x+wg=="},
  };
  for (auto [plain, stored] : cases) {
    EXPECT_EQ(Utility::EncDa(plain), stored) << plain;
    EXPECT_EQ(Utility::DecDa(stored), plain) << stored;
  }
  std::string out, error;
  ASSERT_TRUE(Utility::TryEncDa("3:1:20:8:1500:Acme Storage:2:0", "another-password", "0123456789abcdef", out, error));
  EXPECT_EQ(out, "biG8tSAKvKpwKC2RdDMoNlHWXenB8weuMMn48OT7EO0=");
  EXPECT_TRUE(lines.empty());
}

TEST_F(Codec, RoundTripsEveryLengthUpToSeveralHundredBytes) {
  // One round of the seven pieces adds 13 bytes. As 13 and 16 share no factor, repeated rounds
  // bring the length to every remainder of a block; the checked lengths climb from 0 to 592 bytes
  // in steps of one to four.
  const std::string pieces[] = {"a", "좀", "9", "é", "🧟", ",", " "};
  std::string text;
  for (int i = 0; i < 320; ++i) {
    ASSERT_EQ(Utility::DecDa(Utility::EncDa(text)), text) << "length " << text.size();
    text += pieces[i % 7];
  }
  EXPECT_EQ(Utility::EncDa("same"), Utility::EncDa("same"));  // fixed IV: stable stored text
}

TEST_F(Codec, BadStoredTextsReadAsEmptyWithOneLogLine) {
  const std::string good = Utility::EncDa("abcdefghijklmnopq");  // 32 bytes
  std::string twentyBytes = crypto::Base64Encode(std::string(20, 'x'));
  // "Zm9v" is sound Base64 but only 3 bytes, and the 20-byte text is a block and a quarter: both
  // fail because AES-CBC needs multiples of 16. The others are malformed Base64.
  const char* cases[] = {"not base64!", "abc", "Zm9v", "LyWjYe9x4x4AVOgybEuz/g=", " LyWjYe9x4x4AVOgybEuz/g==",
                         twentyBytes.c_str()};
  for (const char* bad : cases) {
    lines.clear();
    EXPECT_EQ(Utility::DecDa(bad), "") << bad;
    ASSERT_EQ(lines.size(), 1u) << bad;
    EXPECT_EQ(lines[0].find(bad), std::string::npos) << "the log must not quote the data";
  }
  // The first block alone still decodes (CBC); a chopped Base64 text does not.
  EXPECT_EQ(Utility::DecDa(good.substr(0, good.size() - 1)), "");
}

TEST_F(Codec, WrongKeysGiveTextNotCrashes) {
  const std::string stored = Utility::EncDa("1,0,0,1,");
  std::string out, error;
  // Decoding cannot tell that the key was wrong: it reports success and hands back other text, so
  // success alone says nothing about the content.
  ASSERT_TRUE(Utility::TryDecDa(stored, "some-other-password", CipherKeys::vKey, out, error));
  EXPECT_NE(out, "1,0,0,1,");
  for (const std::string& ch : SplitCharacters(out)) EXPECT_FALSE(ch.size() == 1 && (unsigned char)ch[0] >= 0x80);

  CipherKeys::pKey = "Kq7pZ1x";  // refused, as the key derivation refuses salts under 8 bytes
  lines.clear();
  EXPECT_EQ(Utility::EncDa("x"), "");
  EXPECT_EQ(Utility::DecDa(stored), "");
  EXPECT_EQ(lines.size(), 2u);
  for (auto& l : lines) EXPECT_EQ(l.find("Kq7pZ1x"), std::string::npos);
  // The good password text goes back first, so that the failure below can come only from the
  // 15-byte IV text, one short of a block.
  CipherKeys::pKey = CurrentCodecSettings().passwordText;
  CipherKeys::vKey = "fifteen-chars!!";
  EXPECT_EQ(Utility::EncDa("x"), "");
}

TEST_F(Codec, KeyIsDerivedOncePerPasswordText) {
  Utility::EncDa("warm");
  // After the warm-up call the key is in place, and the 40 calls in the loop must reuse it.
  // Comparing with this count keeps derivations by earlier tests out of the result.
  const int before = Utility::KeyDerivations();
  for (int i = 0; i < 20; ++i) Utility::DecDa(Utility::EncDa("value " + std::to_string(i)));
  EXPECT_EQ(Utility::KeyDerivations(), before);
  CipherKeys::pKey = "another-password";
  Utility::EncDa("x");
  EXPECT_EQ(Utility::KeyDerivations(), before + 1);
}

TEST_F(Codec, ProcessResetRestoresConfiguredTexts) {
  CipherKeys::pKey.clear();
  CipherKeys::vKey.clear();
  ResetProcessState();
  EXPECT_EQ(CipherKeys::pKey, CodecSettings::Defaults().passwordText);
  EXPECT_EQ(CipherKeys::vKey, CodecSettings::Defaults().ivText);
}

}  // namespace
}  // namespace ds

#pragma once
// The save codecs' settings: the cipher's password and initialisation-vector texts (what the
// Intro scene's two key texts hold) and the two digit-code tables. Defaults live in code; the
// config file may override them at start-up. These are secrets: never log or show them.
// Stored values written with one set of settings cannot be read with another, so keep them fixed.
#include <array>
#include <string>
#include <vector>

namespace ds {

class Config;

struct DigitTables {
  // symbols[i] is one plain character; codes[i] stands for symbols[9 - i].
  std::array<std::string, 10> symbols;
  std::array<std::string, 10> codes;
};

struct CodecSettings {
  std::string passwordText;  // ASCII, at least 8 characters; also the key derivation's salt
  std::string ivText;        // exactly 16 ASCII characters: one cipher block
  DigitTables digits;

  static CodecSettings Defaults();
  // Empty when every field has its required form; otherwise what is wrong (never the values).
  std::vector<std::string> Problems() const;
};

// The settings in force; Defaults() until SetCodecSettings.
const CodecSettings& CurrentCodecSettings();
void SetCodecSettings(const CodecSettings& settings);

// Reads the [codec] section of a config file over `base`: password_text, iv_text,
// digit_symbols (ten characters), digit_codes (ten codes separated by ','). A field that is
// malformed keeps its value from `base` and adds a problem (named by its key, not its value).
CodecSettings CodecSettingsFromConfig(const Config& config, const CodecSettings& base,
                                      std::vector<std::string>& problems);

// Splits UTF-8 text into characters (code points); a byte that starts no valid sequence is a
// character of its own. The digit code counts and compares characters, not bytes.
std::vector<std::string> SplitCharacters(const std::string& text);
// Length in bytes of the valid UTF-8 sequence that starts at text[at], or 0 when none does.
std::size_t Utf8SequenceLength(const std::string& text, std::size_t at);

}  // namespace ds

/*
 * Holds the codec settings in force, checks their form and lays configured values over a base set.
 * CodecSettingsFromConfig tries each key on a copy and keeps it when Problems reports nothing new,
 * so the digit tables keep the shape that HanConvCode's decoder relies on. Characters are counted
 * through one strict UTF-8 test, which SplitCharacters and Utf8SequenceLength share. The settings
 * live in a single static object that SetCodecSettings overwrites, so a reference from
 * CurrentCodecSettings sees later changes.
 */
#include "persistence/CodecSettings.h"

#include <algorithm>
#include <set>

#include "platform/device/Config.h"

namespace ds {
namespace {

CodecSettings& Current() {
  static CodecSettings settings = CodecSettings::Defaults();
  return settings;
}

bool IsAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Needs i < s.size(), since the first byte is read unchecked; Utf8SequenceLength adds that test
// for outside callers. The lead byte gives the length, the smallest code point allowed for that
// length and the first payload bits. For the bytes EA B0 80, cp goes 0xA, 0x2B0, 0xAC00, and the
// result is 3.
std::size_t SequenceLength(const std::string& s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t len = 0;
  unsigned min = 0;
  unsigned cp = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) len = 2, min = 0x80, cp = c & 0x1F;
  else if (c >= 0xE0 && c <= 0xEF) len = 3, min = 0x800, cp = c & 0x0F;
  else if (c >= 0xF0 && c <= 0xF4) len = 4, min = 0x10000, cp = c & 0x07;
  else return 0;
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Refuses code points written with more bytes than they need, values above the Unicode range and
  // surrogates. E0 80 80 decodes to 0, below the minimum of 0x800, and so gives 0.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// Trims spaces and tabs around each part but keeps empty parts: "a, ,b" gives three, and a
// trailing separator adds an empty one. The caller's count of ten therefore notices a stray comma.
std::vector<std::string> SplitList(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = s.find(sep, start);
    std::string part = s.substr(start, at == std::string::npos ? std::string::npos : at - start);
    const auto b = part.find_first_not_of(" \t");
    const auto e = part.find_last_not_of(" \t");
    parts.push_back(b == std::string::npos ? std::string() : part.substr(b, e - b + 1));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::size_t Utf8SequenceLength(const std::string& text, std::size_t at) {
  return at < text.size() ? SequenceLength(text, at) : 0;
}

std::vector<std::string> SplitCharacters(const std::string& text) {
  std::vector<std::string> chars;
  chars.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // A bad byte has length 0; counting it as 1 keeps the loop moving and the byte in the result.
    const std::size_t len = std::max<std::size_t>(1, SequenceLength(text, i));
    chars.push_back(text.substr(i, len));
    i += len;
  }
  return chars;
}

CodecSettings CodecSettings::Defaults() {
  CodecSettings s;
  s.passwordText = "wH5e-Kq7!dSt0ck-Rz9p";
  s.ivText = "v9Lq#0Tz@8Wm!4Xe";
  s.digits.symbols = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // Four characters after a '3' at 0, 1, 3, 6, 7, 8; three after a '2' at 2, 4, 5, 9.
  s.digits.codes = {"3a가f", "3나Rw", "2다k", "3M라p", "2마z", "2Y바", "3사Je", "3o아V", "3자tH", "2차u"};
  return s;
}

std::vector<std::string> CodecSettings::Problems() const {
  std::vector<std::string> out;
  if (!IsAscii(passwordText) || passwordText.size() < 8)
    out.push_back("the password text must be plain ASCII and at least 8 characters long");
  if (!IsAscii(ivText) || ivText.size() != 16) out.push_back("the initialisation-vector text must be exactly 16 ASCII characters");

  std::set<std::string> symbols(digits.symbols.begin(), digits.symbols.end());
  const std::set<std::string> decimal = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // Ten entries can equal this set of ten only when no digit is repeated or left out.
  if (symbols != decimal) out.push_back("the digit symbols must be the ten decimal digits, each once");

  std::set<std::string> seen;
  for (std::size_t i = 0; i < digits.codes.size(); ++i) {
    // These positions must agree with kLongCodes and kShortCodes in HanConvCode.cpp: the decoder
    // looks for a four-character code at these indexes and for a three-character one at the rest.
    const bool longCode = i == 0 || i == 1 || i == 3 || i == 6 || i == 7 || i == 8;
    const auto chars = SplitCharacters(digits.codes[i]);
    bool ok = chars.size() == (longCode ? 4u : 3u) && chars[0] == (longCode ? "3" : "2");
    // The decoder moves on one character at a time, even through a code it has just matched, so a
    // '2' or '3' inside a code would look like the start of another. A ',' would split the code in
    // the config list. The length test refuses bytes that are not valid UTF-8.
    for (std::size_t k = 1; ok && k < chars.size(); ++k)
      ok = chars[k] != "2" && chars[k] != "3" && chars[k] != "," && SequenceLength(chars[k], 0) == chars[k].size();
    if (!ok) {
      out.push_back("digit code " + std::to_string(i) + " must be " + (longCode ? "'3' and three" : "'2' and two") +
                    " further characters, none of them '2', '3' or ','");
    } else if (!seen.insert(digits.codes[i]).second) {
      out.push_back("digit code " + std::to_string(i) + " repeats an earlier code");
    }
  }
  return out;
}

const CodecSettings& CurrentCodecSettings() { return Current(); }
// A HanConvCode copies its tables when it is constructed, so a change made here does not reach
// those that already exist.
void SetCodecSettings(const CodecSettings& settings) { Current() = settings; }

CodecSettings CodecSettingsFromConfig(const Config& config, const CodecSettings& base,
                                      std::vector<std::string>& problems) {
  CodecSettings out = base;
  // Each field is checked on its own, so one bad field does not throw away the good ones.
  auto take = [&](const char* key, auto apply) {
    auto value = config.Get("codec", key);
    if (!value) return;
    CodecSettings trial = out;
    if (!apply(trial, *value)) {
      problems.push_back(std::string("[codec] ") + key + ": the value has the wrong form; the default is kept");
      return;
    }
    // Only problems that the new value adds count against it, so a fault already in the base, say
    // in the vector text, does not block a good password text.
    const auto before = out.Problems();
    const auto after = trial.Problems();
    bool worse = false;
    for (auto& p : after) {
      if (std::find(before.begin(), before.end(), p) != before.end()) continue;
      problems.push_back(std::string("[codec] ") + key + ": " + p + "; the default is kept");
      worse = true;
    }
    if (worse) return;
    // Later keys are tried on top of the ones accepted so far.
    out = trial;
  };
  // The lambda returns true through the comma operator: any text has the right form here, and
  // Problems judges its content.
  take("password_text", [](CodecSettings& s, const std::string& v) { return s.passwordText = v, true; });
  take("iv_text", [](CodecSettings& s, const std::string& v) { return s.ivText = v, true; });
  take("digit_symbols", [](CodecSettings& s, const std::string& v) {
    const auto chars = SplitCharacters(v);
    // The target array has exactly ten places, so the count must be checked before the copy.
    if (chars.size() != 10) return false;
    std::copy(chars.begin(), chars.end(), s.digits.symbols.begin());
    return true;
  });
  take("digit_codes", [](CodecSettings& s, const std::string& v) {
    const auto parts = SplitList(v, ',');
    if (parts.size() != 10) return false;
    std::copy(parts.begin(), parts.end(), s.digits.codes.begin());
    return true;
  });
  return out;
}

}  // namespace ds

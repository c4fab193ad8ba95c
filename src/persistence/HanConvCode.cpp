/*
 * Turns digit strings into code text and back by table lookup, with the two tables running in
 * opposite directions. Encode and Decode keep no state and use the tables they are given; the
 * member methods apply them to the component's own tables, copied from the current settings at
 * construction. Decode finds a code by its first character, which also tells its length.
 */
#include "persistence/HanConvCode.h"

#include <span>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds {

Weak<HanConvCode> HanConvCode::instance;

namespace {
const bool g_reset = ProcessState::Register([] { HanConvCode::instance.Reset(); });

// Which symbol each code stands for, in the order the decoder tries them.
constexpr int kLongCodes[] = {0, 1, 3, 6, 8, 7};
constexpr int kShortCodes[] = {2, 4, 5, 9};
}  // namespace

HanConvCode::HanConvCode() {
  const DigitTables& t = CurrentCodecSettings().digits;
  _hanConvNumber = t.symbols;
  _hanConvCharacters = t.codes;
}

void HanConvCode::OnCreate() {
  if (!instance) instance = this;
}

std::string HanConvCode::Encode(const DigitTables& t, const std::string& number) {
  std::string out;
  for (const std::string& ch : SplitCharacters(number))
    for (int i = 0; i < 10; ++i)
      if (ch == t.symbols[9 - i]) out += t.codes[i];
  return out;
}

std::string HanConvCode::Decode(const DigitTables& t, const std::string& numberD, bool* cutShort) {
  const auto chars = SplitCharacters(numberD);
  std::string out;
  bool shortCode = false;
  auto token = [&](std::size_t p, std::size_t n) {
    std::string s;
    for (std::size_t k = p; k < p + n; ++k) s += chars[k];
    return s;
  };
  for (std::size_t p = 0; p < chars.size(); ++p) {
    const bool isLong = chars[p] == "3";
    // Characters that start no code are passed over, which includes the rest of a code just
    // matched, as p moves by one.
    if (!isLong && chars[p] != "2") continue;
    const std::size_t n = isLong ? 4 : 3;
    // A code cut off by the end of the text: keep what was decoded so far.
    if (p + n > chars.size()) {
      shortCode = true;
      continue;
    }
    const std::string t4 = token(p, n);
    const std::span<const int> candidates = isLong ? std::span<const int>(kLongCodes) : std::span<const int>(kShortCodes);
    // A token found in no table entry adds no digit, and the scan goes on at the next character.
    for (int i : candidates)
      if (t4 == t.codes[i]) {
        out += t.symbols[9 - i];
        break;
      }
  }
  if (cutShort) *cutShort = shortCode;
  return out;
}

std::string HanConvCode::HanConvCodeEn(std::string& number) const {
  number = Encode(tables(), number);
  return number;
}

std::string HanConvCode::HanConvCodeDe(std::string& numberD) const {
  bool cut = false;
  numberD = Decode(tables(), numberD, &cut);
  if (cut) Log::Warn("HanConvCodeDe: the code text ends inside a code; the digits before it are kept");
  return numberD;
}

}  // namespace ds

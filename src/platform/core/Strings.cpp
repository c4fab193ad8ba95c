/*
 * Turns stored text into fields and numbers, and numbers back into display text. The functions
 * share no state; ParseIntOr relies on ParseInt for what counts as a number.
 */
#include "platform/core/Strings.h"

#include <charconv>

namespace ds {

std::vector<std::string> SplitFields(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool ParseInt(std::string_view text, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first non-digit and still reports success, so "12a" is refused only
  // because p is short of the end.
  if (ec != std::errc() || p != end) return false;
  out = v;
  return true;
}

int ParseIntOr(std::string_view text, int fallback) {
  int v = fallback;
  return ParseInt(text, v) ? v : fallback;
}

std::string FormatThousands(long long value) {
  const bool negative = value < 0;
  // Through unsigned, so the most negative value has a magnitude too.
  const unsigned long long v = negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  const std::string digits = std::to_string(v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 gets one at i = 1 (6 left)
    // and i = 4 (3 left). The i > 0 test keeps 123 from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

std::string Trim(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return text.substr(a, text.find_last_not_of(" \t\r\n") - a + 1);
}

}  // namespace ds

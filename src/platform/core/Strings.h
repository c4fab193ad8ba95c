#pragma once
// Splitting the ':'- and ','-separated records the game stores and reads, reading their numbers;
// the money format.
#include <string>
#include <string_view>
#include <vector>

namespace ds {

// Every field, empty ones included: "a::b" gives three, "" gives one empty field.
std::vector<std::string> SplitFields(const std::string& text, char separator);

// Strict decimal int: an optional '-', then digits only, within int's range. False (and `out`
// untouched) for "", "-", "12a", " 3", "+3" or an overflow.
bool ParseInt(std::string_view text, int& out);
// The same, with `fallback` for anything ParseInt refuses.
int ParseIntOr(std::string_view text, int fallback);
// Without the spaces, tabs and line ends at either end.
std::string Trim(const std::string& text);

// "{0:n0}": thousands separated by commas ("-1,234,567").
std::string FormatThousands(long long value);

}  // namespace ds

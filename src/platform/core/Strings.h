#pragma once
// Splitting the ':'- and ','-separated records the game stores and reads; the money format.
#include <string>
#include <vector>

namespace ds {

// Every field, empty ones included: "a::b" gives three, "" gives one empty field.
std::vector<std::string> SplitFields(const std::string& text, char separator);

// "{0:n0}": thousands separated by commas ("-1,234,567").
std::string FormatThousands(long long value);

}  // namespace ds

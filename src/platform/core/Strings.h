#pragma once
// Splitting the ':'- and ','-separated records the game stores and reads.
#include <string>
#include <vector>

namespace ds {

// Every field, empty ones included: "a::b" gives three, "" gives one empty field.
std::vector<std::string> SplitFields(const std::string& text, char separator);

}  // namespace ds

#include "platform/core/Strings.h"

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

}  // namespace ds

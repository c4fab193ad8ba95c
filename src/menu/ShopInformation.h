#pragma once
// A shop board's information panel: seven text lines filled from one backquote-separated text.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Text;

class ShopInformation : public Component {
 public:
  std::vector<Weak<Text>> informationText;  // the panel's lines, top to bottom

  // Splits `text` at each backquote (U+0060) and gives line i piece i, in the language's font.
  void InformationGenerate(const std::string& text);
};

}  // namespace ds

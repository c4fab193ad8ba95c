#pragma once
// The digit code of the wallet's balances: each decimal digit becomes a code of three or four
// characters ('2' or '3' first), other characters are dropped. Characters are UTF-8 code points.
#include <array>
#include <string>

#include "persistence/CodecSettings.h"
#include "platform/core/Component.h"

namespace ds {

class HanConvCode : public Component {
 public:
  // The tables start as the configured ones; scene data may replace them.
  HanConvCode();

  std::array<std::string, 10> _hanConvNumber;      // the plain symbols
  std::array<std::string, 10> _hanConvCharacters;  // [i] stands for _hanConvNumber[9 - i]

  // The first live one registers itself when it is created, if the slot is empty.
  static Weak<HanConvCode> instance;

  void OnCreate() override;

  // Both return the result and write it back into the argument.
  std::string HanConvCodeEn(std::string& number) const;
  std::string HanConvCodeDe(std::string& numberD) const;

  // The same on explicit tables. Decode sets *cutShort when the text ends inside a code
  // (a '3' with fewer than three characters after it, a '2' with fewer than two).
  static std::string Encode(const DigitTables& tables, const std::string& number);
  static std::string Decode(const DigitTables& tables, const std::string& numberD, bool* cutShort = nullptr);

  DigitTables tables() const { return {_hanConvNumber, _hanConvCharacters}; }
};

}  // namespace ds

// Any code text decodes to digits only, whatever its length or characters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ds::DigitTables& t = ds::CodecSettings::Defaults().digits;
  const std::string code(reinterpret_cast<const char*>(data), size);
  const std::string digits = ds::HanConvCode::Decode(t, code);
  for (char c : digits)
    if (c < '0' || c > '9') __builtin_trap();
  if (ds::HanConvCode::Decode(t, ds::HanConvCode::Encode(t, digits)) != digits) __builtin_trap();
  return 0;
}

// A request card as stored (encrypted) or as plain text: either it parses into a record whose
// numbers are in range and whose text parses back to the same record, or it is refused with a
// reason. The board then makes new cards instead of playing a broken one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "menu/Request.h"
#include "persistence/Utility.h"
#include "platform/core/Log.h"

namespace {

const std::array<std::string, 3> kClasses{"Easy", "Normal", "Hard"};

void Check(const std::string& text) {
  ds::RequestRecord r;
  std::string why;
  if (!ds::RequestRecord::Parse(text, kClasses, r, why)) {
    if (why.empty()) __builtin_trap();
    return;
  }
  if ((r.cleared != 0 && r.cleared != 1) || r.zombies < 0 || r.coins < 0) __builtin_trap();
  ds::RequestRecord again;
  if (!ds::RequestRecord::Parse(r.Text(), kClasses, again, why)) __builtin_trap();
  if (again.Text() != r.Text()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (ds::Log::SetLevel(ds::Log::Level::Off), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check(text);
  Check(ds::Utility::DecDa(text));
  return 0;
}

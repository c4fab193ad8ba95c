// Any config.ini text parses: every problem carries a line number inside the file, problems come
// in line order, and a key the parser kept reads back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ds::Config::Problem> problems;
  const ds::Config cfg = ds::Config::Parse(text, &problems);
  int lines = 0;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || i + 1 == text.size()) ++lines;
  int last = 0;
  for (const auto& p : problems) {
    if (p.line < 1 || p.line > lines || p.line < last || p.message.empty()) __builtin_trap();
    last = p.line;
  }
  // Without a problem list the result is the same.
  const ds::Config quiet = ds::Config::Parse(text);
  if (quiet.empty() != cfg.empty()) __builtin_trap();
  // A plain "key=value" line after everything else lands in the last section and reads back.
  const std::string extra = std::string(text) + "\n[fuzz check]\nprobe = \"  x  \"\n";
  const ds::Config more = ds::Config::Parse(extra);
  if (more.GetOr("fuzz check", "probe", "") != "  x  ") __builtin_trap();
  return 0;
}

// deadstock-tool icon: writes the program's icon as a PNG of one size, or as SVG. The build makes
// the installed icons with it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "content/art/GameIcon.h"
#include "platform/core/Strings.h"
#include "platform/render/Renderer.h"
#include "tools/ToolCommand.h"

namespace ds::tool {
namespace {

int Bad(const std::string& why) {
  std::cerr << "deadstock-tool icon: " << why << "\n";
  return 2;
}

int RunIcon(const std::vector<std::string>& args) {
  if (args.size() == 2 && args[0] == "--svg") {
    std::ofstream out(args[1], std::ios::binary);
    out << art::GameIconSvg();
    out.close();
    if (!out) return Bad("cannot write " + args[1]);
    return 0;
  }
  if (args.size() != 4 || args[0] != "--size" || args[2] != "--out") return Bad("needs --size N --out FILE.png, or --svg FILE");
  const int size = ParseIntOr(args[1], 0);
  if (size < 16 || size > 1024) return Bad("--size must be a whole number from 16 to 1024");
  const std::vector<std::uint8_t> rgba = art::DrawGameIcon(size);
  if (!WritePngRgba(args[3], size, size, rgba)) return Bad("cannot write " + args[3]);
  return 0;
}

const bool g_icon = Register({"icon", "icon --size N --out FILE.png | --svg FILE  writes the program's icon", RunIcon});

}  // namespace
}  // namespace ds::tool

// deadstock-tool icon: writes the program's icon as a PNG of one size, or as SVG. The build makes
// the installed icons with it.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "content/art/GameIcon.h"
#include "platform/core/Strings.h"
#include "tools/ToolCommand.h"

// This file's own copy of the PNG writer, with static linkage (the renderer has its own).
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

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
  if (!stbi_write_png(args[3].c_str(), size, size, 4, rgba.data(), size * 4)) return Bad("cannot write " + args[3]);
  return 0;
}

const bool g_icon = Register({"icon", "icon --size N --out FILE.png | --svg FILE  writes the program's icon", RunIcon});

}  // namespace
}  // namespace ds::tool

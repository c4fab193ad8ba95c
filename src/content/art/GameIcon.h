#pragma once
// The program's icon: a zombie in the sights on a dark tile, drawn from one list of shapes so the
// pictures at every size and the scalable file agree.
#include <cstdint>
#include <string>
#include <vector>

namespace ds::art {

// RGBA bytes, `size` × `size`, top row first (straight alpha).
std::vector<std::uint8_t> DrawGameIcon(int size);
// The same shapes as an SVG document.
std::string GameIconSvg();

}  // namespace ds::art

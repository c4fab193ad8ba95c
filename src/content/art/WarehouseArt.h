#pragma once
// The warehouse's procedural art, generated at start-up and registered with the renderer's asset
// registry (platform/render/RenderAssets.h):
//   floors  "tile_floor", "tile_floor_dark", and "tile_0" … "tile_15", the sixteen tile looks in
//           four ranges: 0–2 clean concrete (stage 1), 3–7 worn painted concrete (stage 2),
//           8–11 plank boards with a direction, never turned (stage 3), 12–15 grimy dark
//           tiles (stage 4)
//           "ground_outside" (asphalt around the building, tiled by world position)
//   boxes   "box_0" wooden crate, "box_1" cardboard, "box_2" ribbed metal, "box_3" hazard crate;
//           light in value, so the shade the map gives each box reads through
//   walls   "wall_0" corrugated sheet, "wall_1" block wall, "wall_2" brick, "wall_3" rusted
//           panels; tiled by world position, so stretched walls keep their scale
//   effects "gradient" (a soft light shaft, bright at the bottom), "particle" (a soft dot),
//           "ring" (a soft ring, for shock waves and spawn markers), "flash" (a muzzle flash),
//           "smoke" (a puff), "blood" (a splat), "spark" (a streak along v); all white or
//           coloured with alpha, to be tinted by the effect
//   meshes  "lightshaft" (an open tube 1 m across, 0 to 1 m high, v up its height)
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/RenderAssets.h"

namespace ds {

// Paints and registers everything above (about a tenth of a second of work, spread over up to
// eight threads).
void RegisterWarehouseArt();

// The same in two halves: the painting, on any thread, and the registration, on the thread that
// draws (the asset registry is not shared between threads).
struct PaintedArt {
  struct Texture {
    std::string name;
    int w, h;
    std::vector<std::uint8_t> rgba;
    TextureOptions options;
  };
  std::vector<Texture> textures;  // in name order
  bool complete = true;           // false when `stop` ended the painting early
};
// `stop`, when given and set, ends the painting after the textures already begun.
PaintedArt PaintWarehouseArt(const std::atomic<bool>* stop = nullptr);
void RegisterPaintedArt(PaintedArt art);

// The names, for the map and for tests.
std::vector<std::string> WarehouseTextureNames();
std::string FloorTileTexture(int index);  // "tile_<index>", index 0–15
std::string BoxTexture(int index);        // "box_<index>", index 0–3
std::string WallTexture(int stage);       // "wall_<stage − 1>" for stages 1–4, else "wall_0"

}  // namespace ds

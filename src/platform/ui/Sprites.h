#pragma once
// Sprites by name: RGBA pixels made at start-up (no image files). One sprite pixel is one canvas
// unit for the border of sliced images.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ds::ui {

struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width × height × 4, first row at the top
  int border = 0;                  // kept unstretched by sliced images
  std::uint64_t version = 0;       // changes when re-registered, so the GPU copy is refreshed
};

// Replaces a sprite of the same name. False (and nothing stored) when the pixel count is wrong.
bool RegisterSprite(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba,
                    int border = 0);
// A sprite drawn on first use: headless runs, which never draw, never pay for it.
void RegisterSpriteMaker(const std::string& name, std::function<void()> make);
// Runs every maker registered so far: the start-up paints on a worker thread what the first
// frames would otherwise paint on the main thread. Not thread-safe: nothing else may use the
// sprites meanwhile.
void MakePendingSprites();
// Makes the sprite on demand; null when there is no such sprite.
const Sprite* FindSprite(const std::string& name);
bool HasSprite(const std::string& name);

}  // namespace ds::ui

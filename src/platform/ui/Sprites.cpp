/*
 * Keeps two maps by name: sprites with their pixels, and makers still waiting to run. FindSprite
 * runs a waiting maker on the first request for its name, while MakePendingSprites drains the
 * whole map ahead of time. Both take a maker out before calling it, so a registration runs at most
 * once.
 */
#include "platform/ui/Sprites.h"

#include <map>
#include <memory>

#include "platform/core/Log.h"

namespace ds::ui {
namespace {
// Art made once per process; not game state, so no reset.
std::map<std::string, std::unique_ptr<Sprite>>& Registry() {
  static std::map<std::string, std::unique_ptr<Sprite>> sprites;
  return sprites;
}
std::map<std::string, std::function<void()>>& Makers() {
  static std::map<std::string, std::function<void()>> makers;
  return makers;
}
std::uint64_t g_version = 0;
}  // namespace

bool RegisterSprite(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba, int border) {
  // Widened before multiplying, so large sizes do not overflow int. A 2×3 sprite needs 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("sprite '", name, "': ", rgba.size(), " bytes do not make ", width, "x", height, " RGBA pixels");
    return false;
  }
  auto s = std::make_unique<Sprite>();
  s->name = name;
  s->width = width;
  s->height = height;
  s->rgba = std::move(rgba);
  s->border = border;
  // One counter serves all names, so a replacement never repeats its predecessor's version.
  s->version = ++g_version;
  Registry()[name] = std::move(s);
  return true;
}

void RegisterSpriteMaker(const std::string& name, std::function<void()> make) { Makers()[name] = std::move(make); }

const Sprite* FindSprite(const std::string& name) {
  auto& r = Registry();
  auto it = r.find(name);
  if (it != r.end()) return it->second.get();
  auto mk = Makers().find(name);
  if (mk == Makers().end()) return nullptr;
  auto make = std::move(mk->second);
  Makers().erase(mk);
  make();  // registers the sprite
  // Searched again because the maker may have failed or registered another name; the result is
  // then null.
  it = r.find(name);
  return it == r.end() ? nullptr : it->second.get();
}

void MakePendingSprites() {
  // Makers are taken out before they run: one may register further sprites.
  while (!Makers().empty()) {
    auto first = Makers().begin();
    auto make = std::move(first->second);
    Makers().erase(first);
    make();
  }
}

bool HasSprite(const std::string& name) { return Registry().count(name) != 0 || Makers().count(name) != 0; }

}  // namespace ds::ui

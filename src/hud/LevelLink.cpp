#include "hud/LevelLink.h"

namespace ds {
namespace {
std::function<LevelLink(Scene&)>& Finder() {
  static std::function<LevelLink(Scene&)> finder;
  return finder;
}
}  // namespace

void SetLevelLinkFinder(std::function<LevelLink(Scene&)> finder) { Finder() = std::move(finder); }

LevelLink FindLevelLink(Scene& scene) {
  if (Finder()) return Finder()(scene);
  (void)scene;
  return {};
}

}  // namespace ds

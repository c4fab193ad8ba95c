/*
 * Keeps one process-wide list of drawing callbacks, sorted by order, and runs them in turn on a
 * scene.
 */
#include "platform/render/Overlay.h"

#include <algorithm>
#include <vector>

namespace ds {
namespace {
struct Entry {
  int id;
  int order;
  OverlayPass pass;
};
std::vector<Entry>& Passes() {
  static std::vector<Entry> passes;
  return passes;
}
int g_nextId = 1;
}  // namespace

int AddOverlayPass(int order, OverlayPass pass) {
  auto& list = Passes();
  const int id = g_nextId++;
  list.push_back({id, order, std::move(pass)});
  // Stable, so passes of equal order run in the order they were added.
  std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  return id;
}

void RemoveOverlayPass(int id) { std::erase_if(Passes(), [id](const Entry& e) { return e.id == id; }); }

void RunOverlayPasses(Scene& scene, int widthPx, int heightPx) {
  // A pass must not add or remove passes, since that changes the vector being walked.
  for (auto& e : Passes()) e.pass(scene, widthPx, heightPx);
}

}  // namespace ds

/*
 * Collects sprites from two places into one list per frame: a queue that is emptied when taken,
 * and registered callbacks that are asked each time. Both live in one function-local static, built
 * on first use and shared by the whole process.
 */
#include "platform/render/Billboards.h"

#include <algorithm>

namespace ds {
namespace {
struct Source {
  int id;
  BillboardSource fn;
};
struct State {
  std::vector<Billboard> queued;
  std::vector<Source> sources;
  int nextId = 1;
  bool enabled = false;
};
State& S() {
  static State s;
  return s;
}
}  // namespace

void DrawBillboards(const std::vector<Billboard>& billboards) {
  State& s = S();
  if (s.enabled) s.queued.insert(s.queued.end(), billboards.begin(), billboards.end());
}

int AddBillboardSource(BillboardSource source) {
  State& s = S();
  s.sources.push_back({s.nextId, std::move(source)});
  return s.nextId++;
}

void RemoveBillboardSource(int id) { std::erase_if(S().sources, [id](const Source& e) { return e.id == id; }); }

void TakeBillboards(Scene& scene, std::vector<Billboard>& out) {
  State& s = S();
  out.insert(out.end(), s.queued.begin(), s.queued.end());
  s.queued.clear();
  // Iterates a copy, so a callback may add or remove sources; such changes count from the next
  // call.
  const std::vector<Source> sources = s.sources;
  for (auto& src : sources) src.fn(scene, out);
}

void SetBillboardQueueEnabled(bool on) {
  S().enabled = on;
  if (!on) S().queued.clear();
}

}  // namespace ds

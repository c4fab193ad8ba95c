/*
 * Holds the process-wide quality in one atomic and maps a level to its parameters and name, or
 * back from a name or index. Medium is the common fallback: the starting value, the value the
 * registered reset restores, and the answer for a level or index outside the three.
 */
#include "platform/render/RenderQuality.h"

#include <atomic>

#include "platform/core/ProcessState.h"

namespace ds {
namespace {
std::atomic<RenderQuality> g_quality{RenderQuality::Medium};
const bool g_registered = ProcessState::Register([] { g_quality = RenderQuality::Medium; });
}  // namespace

QualityParams ParamsOf(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low: return {1, 512, 1, true, false, 0.5f, true};
    case RenderQuality::High: return {9, 2048, 8, false, true, 1.f, false};
    case RenderQuality::Medium: break;
  }
  return {1, 1024, 4, false, false, 1.f, true};
}

void SetRenderQuality(RenderQuality q) { g_quality = q; }
RenderQuality GetRenderQuality() { return g_quality; }

const char* QualityName(RenderQuality q) {
  switch (q) {
    case RenderQuality::Low: return "low";
    case RenderQuality::High: return "high";
    case RenderQuality::Medium: break;
  }
  return "medium";
}

std::optional<RenderQuality> ParseQuality(const std::string& name) {
  // Compares against QualityName itself, so parsing and printing cannot drift apart; the match is
  // exact, so "High" gives nullopt.
  for (RenderQuality q : {RenderQuality::Low, RenderQuality::Medium, RenderQuality::High})
    if (name == QualityName(q)) return q;
  return std::nullopt;
}

RenderQuality QualityFromIndex(int index) {
  return index >= 0 && index <= 2 ? static_cast<RenderQuality>(index) : RenderQuality::Medium;
}

}  // namespace ds

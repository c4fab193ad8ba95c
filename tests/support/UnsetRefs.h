#pragma once
// Cases for the parts a scene's build step wires together: each leaves one reference unset and
// uses it; the use must be reported once as that failure, and counted as one error of the run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "state/Seam.h"

namespace ds::test {

template <class Fixture>
struct UnsetRef {
  const char* failure;
  std::function<void(Fixture&)> breakAndUse;
};

// Each case on a fresh, started fixture (`f.Start()`, `f.e.engine`).
template <class Fixture>
void ExpectEachUnsetRefReported(const std::vector<UnsetRef<Fixture>>& cases) {
  for (const auto& c : cases) {
    Fixture f;
    f.Start();
    seams::ResetCounters();
    const int errors = f.e.engine->ErrorCount();
    c.breakAndUse(f);
    EXPECT_EQ(seams::LookupFailures(), std::vector<std::string>{c.failure});
    EXPECT_EQ(f.e.engine->ErrorCount(), errors + 1) << c.failure;
  }
}

}  // namespace ds::test

// Every screen, in both languages and at the four screen shapes, laid out headless: no two shown
// controls or texts on top of one another, no picture across a text, no text out of its rect and
// nothing out of its box or off the screen, except the pairs below that are meant to sit so.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/LayoutAudit.h"
#include "screens/ScreenCatalogue.h"

namespace ds {
namespace {

struct Allowed {
  const char* a;  // glob of the element judged
  const char* b;  // glob of the other one ("" for faults without one)
  const char* why;
};

const Allowed kAllowed[] = {
    {"Canvas/4_QuestBoard/Card */Clear/Text", "Canvas/4_QuestBoard/Card */Line *",
     "the clear stamp is stamped across the finished card's lines"},
};

bool IsAllowed(const ui::LayoutFault& f) {
  for (const Allowed& al : kAllowed) {
    if (ui::PathMatches(al.a, f.a) && ui::PathMatches(al.b, f.b)) return true;
    if (ui::PathMatches(al.a, f.b) && ui::PathMatches(al.b, f.a)) return true;
  }
  return false;
}

TEST(ScreenLayout, NothingOverlapsOnAnyScreenInEitherLanguageAtAnyShape) {
  const char* filter = std::getenv("DS_SCREENS_FILTER");
  for (bool korean : {false, true}) {
    for (const auto& screen : test::AllScreens()) {
      if (filter && screen.name.find(filter) == std::string::npos) continue;
      std::shared_ptr<void> rig;
      Scene* scene = nullptr;
      const auto& first = test::Shapes().front();
      ASSERT_TRUE(screen.open(korean, {static_cast<float>(first.w), static_cast<float>(first.h)}, rig, scene))
          << screen.name;
      for (const test::Shape& shape : test::Shapes()) {
        Input::SetScreenSize({static_cast<float>(shape.w), static_cast<float>(shape.h)});
        scene->engine().RunFrames(2, 1.f / 60);
        std::ostringstream found;
        int n = 0;
        for (const auto& f : ui::AuditLayout(*scene)) {
          if (IsAllowed(f)) continue;
          found << "  " << f.Describe() << "\n";
          ++n;
        }
        EXPECT_EQ(n, 0) << screen.name << " (" << (korean ? "ko" : "en") << ", " << shape.name << "):\n" << found.str();
      }
    }
  }
}

}  // namespace
}  // namespace ds

// The sounds the game names exist, and every clip is audible, unclipped and balanced.
#include <gtest/gtest.h>

#include <cmath>

#include "content/sound/SoundContent.h"
#include "feedback/SoundLibrary.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// The rms is a fraction of full scale, from 0 to 1, while the peak stays in raw 16-bit units, up
// to 32768.
struct Level {
  double rms = 0;
  int peak = 0;
};
// Each sample is widened before it is squared or negated, so -32768 gives a peak of 32768 instead
// of overflowing. Samples that are all 16384 or -16384 give an rms of 0.5. A clip without samples
// measures 0 and avoids the division by zero.
Level Measure(const AudioClip& c) {
  Level l;
  double sum = 0;
  for (std::int16_t s : c.samples) {
    sum += static_cast<double>(s) * s;
    l.peak = std::max(l.peak, std::abs(static_cast<int>(s)));
  }
  l.rms = c.samples.empty() ? 0 : std::sqrt(sum / c.samples.size()) / 32768.0;
  return l;
}

// A null clip ends only this helper, since ASSERT returns from the function it stands in; the
// caller goes on to its next clip. The peak limit of 30000 is about 92% of full scale.
void ExpectHealthy(const ClipPtr& c, double minRms, double maxRms) {
  ASSERT_TRUE(c);
  SCOPED_TRACE(c->name);
  EXPECT_GT(c->Length(), 0.02f);
  const Level l = Measure(*c);
  EXPECT_LT(l.peak, 30000) << "too close to clipping";
  EXPECT_GT(l.rms, minRms);
  EXPECT_LT(l.rms, maxRms);
}

TEST(SoundContent, EveryGroupAndVariantThatIsPlayedExists) {
  const struct {
    const char* group;
    int variants;
  } needed[] = {{"Menu", 5}, {"Level Completed", 1}, {"Impact", 1}, {"Enemy Death", 1},
                {"Enemy Attack", 1}, {"Player Death", 1}, {"itemEffect", 1}};
  test::TestEngine t;
  SoundLibrary* lib = nullptr;
  t.Start([&](Scene& s) { (lib = &s.CreateNode("a").Add<SoundLibrary>())->soundGroups = sound::Groups(); });
  for (const auto& n : needed) {
    for (int v = 0; v < n.variants; ++v) EXPECT_TRUE(lib->GetClipFromName(n.group, std::to_string(v))) << n.group << v;
    EXPECT_TRUE(lib->GetClipFromName(n.group, "Random")) << n.group;
  }
  // Covers each clip in the content, including any variants beyond those listed above.
  for (const auto& g : sound::Groups())
    for (const auto& c : g.group) ExpectHealthy(c, 0.03, 0.25);
}

TEST(SoundContent, GunsRiseGroansAndMusic) {
  for (int gun = 1; gun <= 4; ++gun) {
    ExpectHealthy(sound::GunShot(gun), 0.08, 0.25);
    ExpectHealthy(sound::GunReload(gun), 0.03, 0.25);
  }
  // Guns are numbered 1 to 4, and a number on either side gives no clip.
  EXPECT_FALSE(sound::GunShot(0));
  EXPECT_FALSE(sound::GunReload(5));
  ASSERT_GE(sound::ZombieRise().size(), 2u);
  for (const auto& c : sound::ZombieRise()) ExpectHealthy(c, 0.03, 0.25);

  ASSERT_GE(sound::LevelThemes().size(), 3u);
  // A copy, so the menu theme can be added and held to the same limits as the level themes.
  std::vector<ClipPtr> themes = sound::LevelThemes();
  themes.push_back(sound::MenuTheme());
  for (const auto& c : themes) {
    ExpectHealthy(c, 0.05, 0.15);
    EXPECT_GT(c->Length(), 10.f);
  }
  // Music sits under the shots so a fight stays readable.
  EXPECT_LT(Measure(*sound::MenuTheme()).rms, Measure(*sound::GunShot(1)).rms);
}

TEST(SoundLibrary, VariantsByNumberOrAtRandom) {
  test::TestEngine t;
  auto clip = [](const char* n) { return MakeClip(n, 100, std::vector<float>{0.1f}); };
  SoundLibrary* lib = nullptr;
  t.Start([&](Scene& s) {
    lib = &s.CreateNode("lib").Add<SoundLibrary>();
    // The second "A" is there to be reported and ignored, and "E" to have a name but no clips.
    lib->soundGroups = {{"A", {clip("a0"), clip("a1"), clip("a2")}}, {"B", {clip("b0")}}, {"A", {clip("dup")}}, {"E", {}}};
  });
  EXPECT_TRUE(t.Logged("'A' is listed twice"));
  // The variant must be a whole number within the group or "Random": "1x" is refused, not read as
  // 1, and "3" is one past the last of A's three clips.
  const struct {
    const char* name;
    const char* variant;
    const char* expect;  // nullptr: no clip
  } cases[] = {{"A", "0", "a0"}, {"A", "2", "a2"}, {"B", "0", "b0"}, {"B", "Random", "b0"},
               {"A", "3", nullptr}, {"A", "-1", nullptr}, {"A", "x", nullptr}, {"A", "1x", nullptr},
               {"A", "", nullptr}, {"missing", "0", nullptr}, {"E", "Random", nullptr}};
  for (const auto& c : cases) {
    ClipPtr got = lib->GetClipFromName(c.name, c.variant);
    if (c.expect)
      EXPECT_TRUE(got && got->name == c.expect) << c.name << " " << c.variant;
    else
      EXPECT_FALSE(got) << c.name << " " << c.variant;
  }
  std::set<std::string> seen;
  // With 200 draws, missing one of three evenly drawn clips is next to impossible. A "dup" in the
  // set would mean that the second "A" was merged in.
  for (int i = 0; i < 200; ++i) seen.insert(lib->GetClipFromName("A", "Random")->name);
  EXPECT_EQ(seen, (std::set<std::string>{"a0", "a1", "a2"}));
}

}  // namespace
}  // namespace ds

#include <gtest/gtest.h>

#include "level/DirectPlay.h"
#include "level/LevelHooks.h"
#include "content/scenes/game/LevelWiring.h"
#include "platform/render/RenderSettings.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// The wiring is process-wide; put the defaults back for the tests that follow.
struct HookGuard {
  decltype(LevelHooks::readRequestRecord) read = LevelHooks::readRequestRecord;
  decltype(LevelHooks::writeRequestRecord) write = LevelHooks::writeRequestRecord;
  decltype(LevelHooks::playSound2D) sound = LevelHooks::playSound2D;
  decltype(LevelHooks::darkLighting) dark = LevelHooks::darkLighting;
  decltype(LevelHooks::areaLightMounted) light = LevelHooks::areaLightMounted;
  ~HookGuard() {
    LevelHooks::readRequestRecord = read;
    LevelHooks::writeRequestRecord = write;
    LevelHooks::playSound2D = sound;
    LevelHooks::darkLighting = dark;
    LevelHooks::areaLightMounted = light;
  }
};

TEST(LevelWiring, RequestRecordsGoThroughTheCodecAndDarkModeThroughRenderSettings) {
  HookGuard guard;
  test::TestEngine t;
  WireLevelHooks();
  std::string error;
  ASSERT_TRUE(PrepareDirectPlay("request:3", 0, &error)) << error;
  const std::string stored = t.store.GetString("quest_3", "");
  const std::string plain = LevelHooks::readRequestRecord(3);
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(stored, plain);  // kept encrypted in the profile
  EXPECT_EQ(plain.substr(0, 4), "0:3:");

  Scene& s = t.Start([](Scene&) {});
  LevelHooks::darkLighting(s, 0.2f, 0.2f);
  auto& rs = s.Ext<RenderSettings>();
  EXPECT_FLOAT_EQ(rs.ambientIntensity, 0.2f);
  EXPECT_FLOAT_EQ(rs.reflectionIntensity, 0.2f);
  EXPECT_FALSE(rs.lightmapsBaked);
  EXPECT_FALSE(LevelHooks::areaLightMounted());  // no mounted items in this scene
  LevelHooks::playSound2D("Level Completed", "Random");  // no audio manager: nothing happens
}

}  // namespace
}  // namespace ds

#include <gtest/gtest.h>

#include "level/DirectPlay.h"
#include "state/LevelHooks.h"
#include "platform/render/RenderSettings.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(LevelWiring, RequestRecordsGoThroughTheCodecAndDarkModeThroughRenderSettings) {
  test::TestEngine t;  // connects the program's wiring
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

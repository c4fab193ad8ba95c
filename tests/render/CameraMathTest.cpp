// Camera projections headless: no window, no renderer.
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/TestEngine.h"

namespace ds::test {
namespace {

// Hiding the node and disabling the component are tried separately, since either one must take a
// camera out of the choice and let the lower depth win.
TEST(CameraMath, MainCameraIsTheShownEnabledOneWithTheHighestDepth) {
  TestEngine t;
  Camera *low = nullptr, *high = nullptr;
  t.Start([&](Scene& s) {
    low = &s.CreateNode("low").Add<Camera>();
    high = &s.CreateNode("high").Add<Camera>();
    high->depth = 1;
  });
  EXPECT_EQ(Camera::Main(t.scene()), high);
  high->node().Hide();
  EXPECT_EQ(Camera::Main(t.scene()), low);
  high->node().Show();
  high->SetEnabled(false);
  EXPECT_EQ(Camera::Main(t.scene()), low);
}

TEST(CameraMath, ProjectionRoundTripsAndReportsPointsBehind) {
  TestEngine t;
  // Projection works in pixels of this size, so the point the camera looks at must land at 640,
  // 360.
  Input::SetScreenSize({1280, 720});
  t.Start([&](Scene& s) {
    Node& n = s.CreateNode("Main Camera");
    n.localPosition = {0, 24, -13};
    n.LookAt({0, 0, 0});
    n.Add<Camera>();
  });
  Camera* cam = Camera::Main(t.scene());
  ASSERT_NE(cam, nullptr);
  const Vec3 centre = cam->WorldToScreen({0, 0, 0});
  EXPECT_NEAR(centre.x, 640, 0.01f);
  EXPECT_NEAR(centre.y, 360, 0.01f);
  // The screen z is the distance in front of the camera, about 27.3 here.
  EXPECT_NEAR(centre.z, glm::length(Vec3(0, 24, -13)), 1e-3f);
  EXPECT_GT(cam->WorldToScreen({3, 0, 0}).x, 640);  // +x is right from the top-down view
  EXPECT_GT(cam->WorldToScreen({0, 0, 3}).y, 360);  // +z is up the screen
  for (Vec2 px : {Vec2(10, 10), Vec2(1270, 700), Vec2(640, 100)}) {
    const Ray r = cam->ScreenPointToRay(px);
    // Solves origin.y + d × direction.y = 0, so the ray is followed to the floor and that point is
    // projected back to the same pixel.
    const float d = -r.origin.y / r.direction.y;  // to the floor
    const Vec3 back = cam->WorldToScreen(r.At(d));
    EXPECT_NEAR(back.x, px.x, 0.05f);
    EXPECT_NEAR(back.y, px.y, 0.05f);
  }
  const auto onScreen = ProjectWithMainCamera({1, 0, 1});
  ASSERT_TRUE(onScreen.has_value());
  EXPECT_NEAR(onScreen->x, cam->WorldToScreen({1, 0, 1}).x, 1e-3f);
  EXPECT_FALSE(ProjectWithMainCamera({0, 30, -30}).has_value());  // behind the camera

  cam->orthographic = true;
  cam->orthographicSize = 10;
  // The orthographic size is half the view height, so 10 units up reach the top edge. The 5 units
  // forward do not move the point on screen.
  const Vec3 top = cam->WorldToScreen(Vec3(0, 24, -13) + cam->node().Up() * 10.f + cam->node().Forward() * 5.f);
  EXPECT_NEAR(top.y, 720, 0.05f);
}

}  // namespace
}  // namespace ds::test

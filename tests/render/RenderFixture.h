#pragma once
// One hidden offscreen window (SDL's offscreen driver over EGL) shared by the render tests, a
// renderer on it, and a headless engine whose scene the tests draw by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "support/TestEngine.h"

namespace ds::test {

class RenderTest : public ::testing::Test {
 public:
  static constexpr int kW = 480, kH = 270;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    o.vsync = false;
    std::string error;
    window_ = Window::Open(o, &error).release();
    if (!window_) {
      setupError_ = error;
      return;
    }
    renderer_ = new Renderer();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    renderer_ = nullptr;
    delete window_;
    window_ = nullptr;
  }

 protected:
  void SetUp() override {
    ASSERT_NE(window_, nullptr) << setupError_;
    ASSERT_TRUE(renderer_->ok()) << renderer_->error();
    Input::SetScreenSize(Vec2(kW, kH));  // the engine's reset put it back to the default
  }

  // A scene with a camera at `camPos` looking at `target`, plus whatever `build` adds.
  Scene& Start(Vec3 camPos, Vec3 target, std::function<void(Scene&)> build = {}) {
    return engine.Start([=, this](Scene& s) {
      Node& cam = s.CreateNode("Main Camera");
      cam.localPosition = camPos;
      cam.LookAt(target, std::abs(glm::normalize(target - camPos).y) > 0.99f ? Vec3(0, 0, 1) : kUp);
      camera = &cam.Add<Camera>();
      camera->clearColor = {0, 0, 0, 1};
      if (build) build(s);
    });
  }
  Node& Box(Scene& s, const std::string& name, Vec3 pos, Vec4 color, Vec3 scale = Vec3(1)) {
    Node& n = s.CreateNode(name);
    n.localPosition = pos;
    n.localScale = scale;
    auto& mr = n.Add<MeshRenderer>();
    mr.mesh = "cube";
    mr.color = color;
    return n;
  }
  RgbImage Draw() {
    renderer_->DrawFrame(engine.scene(), kW, kH);
    return renderer_->Capture();
  }
  // Centroid (pixels, origin bottom-left) of the pixels where `pred` holds; count in `n`.
  static Vec2 Centroid(const RgbImage& img, std::function<bool(Vec3)> pred, int& n) {
    Vec2 sum(0);
    n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x)
        if (pred(img.At(x, y))) {
          sum += Vec2(static_cast<float>(x) + 0.5f, static_cast<float>(img.height - y) - 0.5f);
          ++n;
        }
    return n ? sum / static_cast<float>(n) : Vec2(-1);
  }
  static bool Red(Vec3 c) { return c.r > 0.3f && c.g < 0.15f && c.b < 0.15f; }

  TestEngine engine;
  Camera* camera = nullptr;
  static inline Window* window_ = nullptr;
  static inline Renderer* renderer_ = nullptr;
  static inline std::string setupError_;
};

}  // namespace ds::test

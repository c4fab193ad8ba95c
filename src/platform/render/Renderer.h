#pragma once
// The forward renderer: draws the active scene through its main camera into the window's
// framebuffer in the engine's Render phase, then the billboards, then the overlay passes (UI).
// Created only when there is a window (it needs the GL context current); headless there is none
// and everything else runs the same.
//
// A frame runs its passes in order (RenderPasses.h has one class or function per pass): gather
// the shown nodes' enabled MeshRenderers and the lights; render the sun's shadow map; draw the
// opaque meshes in instanced runs front to back (background meshes last); the transparent and
// additive ones far to near; the billboards; the overlays. Each mesh takes the lights that reach
// it and a shader variant compiled for what it uses (unlit, sun, shadows, point and spot
// lights); the picture's quality (RenderQuality.h) sets the shadow filter, the shadow map's size
// and the lights per mesh.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/render/RenderQuality.h"

namespace ds {

class Scene;

struct FrameStats {
  int drawCalls = 0;  // every glDraw call of the frame, shadow pass included
  int triangles = 0;  // the triangles those calls sent, instances counted
  int instances = 0;  // meshes drawn in the main pass
  int culled = 0;     // meshes left out by the frustum test
  int lights = 0;     // point and spot lights used
  bool shadows = false;
  RenderQuality quality = RenderQuality::Medium;  // the quality the frame was drawn at
};

// An RGB picture, rows from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Vec3 At(int x, int y) const;  // 0..1 per channel, (0, 0) top-left
};

bool WritePng(const std::string& path, const RgbImage& image);
// An RGBA picture, rows from the top (the installed icons keep their transparency).
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

class Renderer : public EngineSystem {
 public:
  Renderer();  // needs a current GL 3.3 context; check ok()
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  static Renderer* Current();  // the one created last, or null
  bool ok() const;
  const std::string& error() const;

  // Engine phase: draws the frame at the window's drawable size (or `targetSize` when set).
  void Render(Scene& scene, Time& time) override;
  // The whole frame into the bound framebuffer: scene, billboards, overlays.
  void DrawFrame(Scene& scene, int widthPx, int heightPx);
  std::function<Vec2()> targetSize;
  // The lit shader variants most frames use are compiled one a frame from the second frame on
  // (the menu's frames, which draw none of them), so the first frame comes sooner; this does the
  // rest now.
  void WarmAll();

  // Reads what the last DrawFrame left in the framebuffer (before the swap).
  RgbImage Capture() const;
  const FrameStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ds

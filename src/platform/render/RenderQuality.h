#pragma once
// The picture's quality, process-wide: how soft the sun's shadows are, how big its shadow map
// is, and how many point and spot lights may light one mesh. Plain data, so headless code (the
// options panel, the command line) sets it the same; the renderer reads it every frame.
//   low     one shadow tap, a 512² map, one light per mesh, lit per vertex, one mip level,
//           the world drawn at half the window's width and height and stretched (the
//           interface stays sharp): the cheapest frame
//   medium  one tap (the map's own filter over 2 × 2 texels), a 1024² map, four lights, one mip
//           level: the picture as it was designed (within 0.8 % RMSE of high's)
//   high    3 × 3 taps, a 2048² map, eight lights, textures blended between mip levels, and
//           every figure of a crowd posed every frame (below high, far ones every other frame
//           at 50 frames a second or more: ClipPlayer::crowdFigure)
#include <optional>
#include <string>

namespace ds {

enum class RenderQuality { Low = 0, Medium = 1, High = 2 };

struct QualityParams {
  int shadowTaps;      // 1 or 9 filtered lookups per fragment
  int shadowMapSize;   // texels on a side
  int lightsPerMesh;   // point and spot lights, the strongest first
  bool vertexLighting; // lit at the vertices and blended across, the shadow still per pixel
  bool trilinear;      // textures blend two mip levels (else the nearest level only)
  float sceneScale;    // the world's pixels per window pixel, on each axis (1: drawn in place)
  bool crowdHalfRate;  // far crowd figures posed every other frame on short frames
};

QualityParams ParamsOf(RenderQuality q);
void SetRenderQuality(RenderQuality q);
RenderQuality GetRenderQuality();

const char* QualityName(RenderQuality q);  // "low", "medium", "high"
std::optional<RenderQuality> ParseQuality(const std::string& name);
RenderQuality QualityFromIndex(int index);  // out-of-range values read as medium

}  // namespace ds

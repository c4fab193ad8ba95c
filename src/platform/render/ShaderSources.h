#pragma once
// The renderer's GLSL ES 3.00 sources, kept as files under resources/shaders/ and embedded at
// build time (cmake/EmbedShaders.cmake). mesh.vert and mesh.frag have no #version line: the
// renderer puts the version and its variant's #defines in front of them.
namespace ds::shaders {

extern const char* const kMeshVert;
extern const char* const kMeshFrag;
extern const char* const kShadowVert;
extern const char* const kShadowFrag;
extern const char* const kBillboardVert;
extern const char* const kBillboardFrag;

}  // namespace ds::shaders

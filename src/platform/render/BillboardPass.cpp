// Camera-facing sprites (particles, glows) after the meshes, far to near.
#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace ds::render {

// Linking comes first, so a failed link returns false before any vertex array or buffer is made.
bool BillboardPass::Init(std::string& err) {
  program_ = Link({shaders::kBillboardVert}, {shaders::kBillboardFrag}, err);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  camRight_ = glGetUniformLocation(program_, "uCamRight");
  camUp_ = glGetUniformLocation(program_, "uCamUp");
  tex_ = glGetUniformLocation(program_, "uTex");
  hasTex_ = glGetUniformLocation(program_, "uHasTex");
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  // Two triangles make a unit square centred on the origin. The vertex array remembers this buffer
  // for attribute 0, so Draw can bind another one to GL_ARRAY_BUFFER without losing the corners.
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glGenBuffers(1, &buffer_);
  glBindVertexArray(0);
  return true;
}

void BillboardPass::Release() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (corners_) glDeleteBuffers(1, &corners_);
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (program_) glDeleteProgram(program_);
  // Zeroed names turn a second Release into a no-op.
  vao_ = corners_ = buffer_ = program_ = 0;
}

void BillboardPass::Draw(std::vector<Billboard>& bbs, const View& view, GpuCache& cache, FrameStats& stats) {
  if (bbs.empty()) return;
  // Farthest first along the view direction: a sprite 10 m ahead is drawn before one 2 m ahead.
  // The sort reorders the caller's vector, and equal depths keep the order they came in.
  std::stable_sort(bbs.begin(), bbs.end(), [&](const Billboard& a, const Billboard& b) {
    return glm::dot(a.position - view.camPos, view.camFwd) > glm::dot(b.position - view.camPos, view.camFwd);
  });
  glEnable(GL_BLEND);
  // Sprites leave the depth buffer alone, so one drawn early cannot cut out another that overlaps
  // it.
  glDepthMask(GL_FALSE);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(view.viewProj));
  glUniform3fv(camRight_, 1, glm::value_ptr(view.camRight));
  glUniform3fv(camUp_, 1, glm::value_ptr(view.camUp));
  glUniform1i(tex_, 0);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(vao_);
  scratch_.clear();
  // Filled after the sort, so instance i belongs to bbs[i] and one upload serves every draw below.
  for (auto& b : bbs) scratch_.push_back({Vec4(b.position, b.size), b.color, glm::radians(b.rotation)});
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)), scratch_.data(),
               GL_STREAM_DRAW);
  // Only neighbours that share texture and blend mode are joined, since joining others would break
  // the depth order: textures A, A, B, A take three draws.
  for (size_t start = 0; start < bbs.size();) {
    size_t end = start + 1;
    while (end < bbs.size() && bbs[end].texture == bbs[start].texture && bbs[end].additive == bbs[start].additive) ++end;
    const GLsizei stride = sizeof(Instance);
    // The run's byte offset goes into the attribute pointers, so instance 0 of the draw is
    // bbs[start]. A divisor of 1 then advances them once per sprite, not per corner.
    const auto base = static_cast<GLintptr>(start * sizeof(Instance));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 16));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(base + 32));
    glVertexAttribDivisor(3, 1);
    const TextureData* t = bbs[start].texture.empty() ? nullptr : FindTexture(bbs[start].texture);
    if (!t && !bbs[start].texture.empty()) cache.WarnOnce("no texture named '" + bbs[start].texture + "' (billboard)");
    glActiveTexture(GL_TEXTURE0);
    if (t) glBindTexture(GL_TEXTURE_2D, cache.TextureFor(bbs[start].texture, t));
    // A named texture that isn't found only warns; the run is still drawn, with the flag at 0 as
    // for an empty name.
    glUniform1i(hasTex_, t ? 1 : 0);
    // With source 0.8, alpha 0.25 and 0.4 behind it, additive gives 0.2 + 0.4 = 0.6 and alpha
    // blending 0.2 + 0.3 = 0.5.
    glBlendFunc(GL_SRC_ALPHA, bbs[start].additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(end - start));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(end - start);
    start = end;
  }
  // Depth clears obey this mask too, so it has to be back on before the next one.
  glDepthMask(GL_TRUE);
}

}  // namespace ds::render

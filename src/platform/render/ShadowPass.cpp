// The sun's shadow map: depth only, from the casters near where the camera looks.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Light.h"
#include "platform/render/RenderPasses.h"
#include "platform/render/ShaderSources.h"

namespace ds::render {

// Links the depth-only program; when linking fails it returns false with err passed on from Link.
// The texture and framebuffer are made in Resize, and Draw gives up while fbo_ is 0.
bool ShadowPass::Init(std::string& err) {
  program_ = Link({shaders::kShadowVert}, {shaders::kShadowFrag}, err);
  if (!program_) return false;
  viewProj_ = glGetUniformLocation(program_, "uViewProj");
  return true;
}

// Zeroing the handles makes a second call harmless, and zeroing size_ lets a later Resize rebuild
// even at the size used before.
void ShadowPass::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (tex_) glDeleteTextures(1, &tex_);
  if (program_) glDeleteProgram(program_);
  fbo_ = tex_ = program_ = 0;
  size_ = 0;
}

void ShadowPass::Resize(int size) {
  // size_ is stored before the framebuffer check below, so a size that failed is not tried, or
  // warned about, again on every call.
  if (size == size_) return;
  if (!tex_) glGenTextures(1, &tex_);
  glBindTexture(GL_TEXTURE_2D, tex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Makes a shadow sampler return the result of a depth comparison rather than the raw depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  size_ = size;
  if (!fbo_) glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
  // There is no colour attachment, so drawing and reading colour must both be off for a GL 3.3
  // framebuffer to count as complete.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warn("renderer: no shadow map framebuffer; drawing without shadows");
    glDeleteFramebuffers(1, &fbo_);
    fbo_ = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool ShadowPass::Draw(const std::vector<Item>& items, const Light& sun, const View& view, GpuCache& cache,
                      InstanceStream& stream, FrameStats& stats, Mat4& shadowMatrix) {
  if (!fbo_) return false;
  // Fitted across the light to the casters near the focus (big receivers such as the ground
  // outside would spread its texels thin); along the light it reaches well past them, where
  // their shadows land.
  const Vec3 dir = glm::normalize(sun.node().Forward());
  // lookAt breaks down when up is parallel to the view direction, so a sun within about 8 degrees
  // of vertical uses z instead.
  const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Mat4 lview = glm::lookAt(view.focus - dir * 50.f, view.focus, up);
  Vec3 lo(1e9f), hi(-1e9f);
  casters_.clear();
  for (const Item& it : items) {
    // Treats the caster as a sphere of radius |extent|: with extent (3, 4, 0) the radius is 5, so
    // it counts up to 65 units from the focus.
    if (!it.castsShadow || glm::length(it.centre - view.focus) > 60 + glm::length(it.extent)) continue;
    for (int k = 0; k < 8; ++k) {
      // The three bits of k pick the signs: k = 5 (binary 101) gives the +x, -y, +z corner.
      const Vec3 corner = it.centre + it.extent * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
      const Vec3 ls = Vec3(lview * Vec4(corner, 1));
      lo = glm::min(lo, ls);
      hi = glm::max(hi, ls);
    }
    casters_.push_back(&it);
  }
  if (casters_.empty()) return false;
  // Light space looks down -z, so near comes from hi.z and far from lo.z: casters between z -70
  // and -40 give planes at 39 and 130.
  const Mat4 lproj = glm::ortho(lo.x - 0.5f, hi.x + 0.5f, lo.y - 0.5f, hi.y + 0.5f, -hi.z - 1.f, -lo.z + 60.f);
  const Mat4 lvp = lproj * lview;
  // Brings equal mesh and mirrored pairs together for the runs below. It must precede the upload,
  // since start and end index this sorted order.
  std::stable_sort(casters_.begin(), casters_.end(), [](const Item* a, const Item* b) {
    return a->mesh != b->mesh ? a->mesh < b->mesh : a->mirrored < b->mirrored;
  });
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the light, more on steep slopes, so lit surfaces don't
  // shadow themselves.
  glPolygonOffset(1.5f, 3.f);
  glUseProgram(program_);
  glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(lvp));
  stream.Upload(casters_);
  for (size_t start = 0; start < casters_.size();) {
    size_t end = start + 1;
    while (end < casters_.size() && casters_[end]->mesh == casters_[start]->mesh &&
           casters_[end]->mirrored == casters_[start]->mirrored)
      ++end;
    stream.Draw(cache, casters_, start, end, false, stats);  // the light's view is not mirrored
    start = end;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Maps clip space -1..1 to the 0..1 of texture coordinates and depth: it halves first, then adds
  // 0.5, so -1 becomes 0 and 1 stays 1.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * lvp;
  return true;
}

}  // namespace ds::render

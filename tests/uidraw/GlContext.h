#pragma once
// An offscreen GL 3.3 core context (SDL's offscreen driver over EGL) with a framebuffer to draw
// into and read back; tests skip when the machine cannot make one.
#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "platform/ui/UiRenderer.h"

namespace ds::test {

class GlContext {
 public:
  GlContext(int w, int h) : w_(w), h_(h) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    window_ = SDL_CreateWindow("ui", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) ctx_ = SDL_GL_CreateContext(window_);
    if (!ctx_) return;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_);
  }
  ~GlContext() {
    ui::ReleaseGpu();
    if (ctx_) SDL_GL_DeleteContext(ctx_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool ok() const { return ctx_ != nullptr; }
  std::vector<std::uint8_t> Read() const {
    std::vector<std::uint8_t> px(static_cast<size_t>(w_ * h_ * 4));
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;  // bottom row first
  }
  void SavePng(const std::vector<std::uint8_t>& px, const std::string& file) const {
    stbi_flip_vertically_on_write(1);
    stbi_write_png(file.c_str(), w_, h_, 4, px.data(), w_ * 4);
  }
  // Keeps a picture for a look only when DS_LOOK_DIR names a folder: tests leave no files behind.
  void KeepForALook(const std::vector<std::uint8_t>& px, const std::string& name) const {
    if (const char* dir = std::getenv("DS_LOOK_DIR"); dir && *dir) SavePng(px, std::string(dir) + "/" + name);
  }

 private:
  int w_, h_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext ctx_ = nullptr;
  GLuint fbo_ = 0, rb_ = 0;
};

}  // namespace ds::test

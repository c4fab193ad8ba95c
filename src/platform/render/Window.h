#pragma once
// The game's window and its OpenGL context (SDL2, OpenGL 3.3 core). One window per process.
// Every SDL event pumped goes to the listeners, so the input backend sees exactly what the window
// saw; listeners get a `const SDL_Event*` as `const void*` (cast in platform code), which keeps
// SDL's headers out of this one.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Math.h"

namespace ds {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests and benchmarks: a context without showing anything
  std::string title = "Deadstock";
};

class Window {
 public:
  // Opens the window and makes its context current; null with `error` set when there is no
  // display or no GL 3.3 context. Set SDL_VIDEODRIVER=offscreen first for a display-less context
  // (SDL's own fallback to it, when no display answers, counts as no display).
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Pumps every pending event to the listeners; false once the player closed the window.
  // F11 toggles full screen.
  bool PumpEvents();
  void Swap();
  void MakeCurrent();

  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  Vec2 Size() const;          // in window coordinates (what mouse events report)
  Vec2 DrawableSize() const;  // in pixels (what GL draws; larger on hi-dpi screens)
  const std::string& driver() const { return driver_; }
  bool vsync() const { return vsync_; }  // accepted by the driver (some accept and never wait)

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
  bool ownsSdlVideo_ = false;
  bool vsync_ = false;
  std::string driver_;
};

// The open window, or null (headless).
Window* MainWindow();

// Listeners of every pumped event. Returns an id for RemoveEventListener.
int AddEventListener(std::function<void(const void* sdlEvent)> listener);
void RemoveEventListener(int id);

// The open window's sizes; (0, 0) headless.
Vec2 WindowSize();
Vec2 DrawableSize();

}  // namespace ds

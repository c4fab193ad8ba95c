/*
 * Opens the SDL window with its GL context, pumps SDL's events and keeps Input informed of the
 * drawable size. Open registers the window in g_main once every step has succeeded, and the free
 * functions at the end answer through that pointer until the destructor clears it. Event listeners
 * live in a list of their own, apart from the window, so they can be added before one opens and
 * stay after it closes. PumpEvents hands each event to them first and then does the window's own
 * handling.
 */
#include "platform/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace ds {
namespace {
// Not an owner: the caller of Open holds the window. Also serves as the guard against opening a
// second one.
Window* g_main = nullptr;

struct Listener {
  int id;
  std::function<void(const void*)> fn;
};
// A function-local static is built on first use, so a listener can be added even while other
// files' globals are still being initialised.
std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}
int g_nextListener = 1;
}  // namespace

// Once w exists, a failing return destroys it, and the destructor undoes just the steps whose
// results were already stored in it.
std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Window>();
  };
  if (g_main) return fail("a window is already open");
#if defined(__linux__)
  // Without a display server to ask, say so before SDL's probing prints its own complaints.
  auto set = [](const char* v) { return v && *v; };
  if (!set(SDL_getenv("SDL_VIDEODRIVER")) && !set(SDL_getenv("DISPLAY")) && !set(SDL_getenv("WAYLAND_DISPLAY")))
    return fail("no display found");
#endif
  const bool hadVideo = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  if (!hadVideo && SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail(std::string("no display: ") + SDL_GetError());

  std::unique_ptr<Window> w(new Window());
  // Remembers whether this call started SDL's video, so that the destructor does not shut it down
  // under someone who had it running before.
  w->ownsSdlVideo_ = !hadVideo;
  if (const char* d = SDL_GetCurrentVideoDriver()) w->driver_ = d;
  // SDL falls back to its display-less drivers when no display answers; a player who did not
  // ask for that gets a clear "no display" instead of an invisible game.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // SDL_VIDEODRIVER=offscreen with the offscreen driver passes; the same driver with the variable
  // unset is a fallback and fails.
  if ((w->driver_ == "offscreen" || w->driver_ == "dummy") && (!asked || w->driver_ != asked))
    return fail("no display found");

  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A width or height of zero or less becomes 1.
  SDL_Window* sw = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, o.width), std::max(1, o.height), flags);
  if (!sw) {
    // The error text is copied before SDL is shut down, which could change it. Clearing
    // ownsSdlVideo_ afterwards keeps the destructor from shutting it down a second time.
    const std::string why = std::string("cannot open a window: ") + SDL_GetError();
    if (w->ownsSdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    w->ownsSdlVideo_ = false;
    return fail(why);
  }
  w->window_ = sw;
  w->fullscreen_ = o.fullscreen;
  SDL_GLContext ctx = SDL_GL_CreateContext(sw);
  if (!ctx) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
  w->context_ = ctx;
  SDL_GL_MakeCurrent(sw, ctx);
  // epoxy asks the current context, so this must follow MakeCurrent. It returns ten times the
  // major version plus the minor: 3.3 is 33, 4.1 is 41.
  if (epoxy_gl_version() < 33) return fail("the OpenGL context is older than 3.3");
  // Counts as on only if SDL accepts the interval and also reads it back as nonzero; otherwise it
  // is set to 0 explicitly so that vsync() matches.
  w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
  if (!w->vsync_) SDL_GL_SetSwapInterval(0);
  g_main = w.get();
  Input::SetScreenSize(w->DrawableSize());
  Log::Info("window ", o.width, "x", o.height, " on ", w->driver_, ", ",
            reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return w;
}

Window::~Window() {
  // A window that failed halfway through Open was never g_main, hence the test. The context goes
  // before its window, and the window before SDL's video.
  if (g_main == this) g_main = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  if (ownsSdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// A quit event does not end the loop: the rest of the queue is still delivered, and false is
// returned afterwards.
bool Window::PumpEvents() {
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A copy of the list: a listener may add or remove listeners.
    const std::vector<Listener> listeners = Listeners();
    // Because of the copy, a listener removed during this event may still be called for it, and
    // one added now starts with the next event.
    for (auto& l : listeners) l.fn(&e);
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_KEYDOWN:
        // Ignoring key repeats keeps a held F11 from flipping back and forth.
        if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullscreen(!fullscreen_);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Input::SetScreenSize(DrawableSize());
        break;
      default: break;
    }
  }
  return open;
}

void Window::Swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

// fullscreen_ changes only when SDL accepts the switch; the screen size is passed on either way.
void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  Input::SetScreenSize(DrawableSize());
}

Vec2 Window::Size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 Window::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Window* MainWindow() { return g_main; }

int AddEventListener(std::function<void(const void*)> listener) {
  const int id = g_nextListener++;
  Listeners().push_back({id, std::move(listener)});
  return id;
}

// Ids count up and are not handed out again, so an old or unknown id removes nothing.
void RemoveEventListener(int id) { std::erase_if(Listeners(), [id](const Listener& l) { return l.id == id; }); }

Vec2 WindowSize() { return g_main ? g_main->Size() : Vec2(0); }
Vec2 DrawableSize() { return g_main ? g_main->DrawableSize() : Vec2(0); }

}  // namespace ds

#pragma once
// `deadstock --script FILE`: a player's actions, one a line, played through the InputDriver (the
// window's own input path), with or without a window. Blank lines and lines starting with '#' are
// skipped. Positions are pixels, origin bottom-left; times are seconds of frames (they run on
// through a pause).
//
//   press TEXT          click the shown button whose text is TEXT (waits up to 5 s for it)
//   press-path PATH     click the control at PATH ("Canvas/GameOverUI/Button Menu")
//   tap X Y             a finger's tap there
//   click X Y           a mouse click there
//   mouse X Y           move the mouse there
//   mouse-down [X Y]    the left button down (at the mouse, or there)
//   mouse-up [X Y]      and up
//   key NAME            a key down and up (Escape, Enter, Space, W, Up, PadA, ...)
//   hold NAME S         a key held S seconds
//   wait S              let S seconds pass
//   until-scene NAME [S]  wait until the scene NAME runs (at most S seconds, 60 by default)
//   screenshot FILE     a PNG of this frame; the next line waits a frame (needs a window; headless it is skipped with a warning)
//   dump-ui [FILE]      path<TAB>shown<TAB>text of every interface text, to the output or FILE
//
// A line that cannot be read stops the program before it starts; an action that cannot be done
// (a press that finds nothing, a scene that never comes) stops it there. Either way the message
// names the line and the exit code is 2. The run ends when the last action is done.
#include <functional>
#include <string>
#include <vector>

#include "app/InputDriver.h"
#include "platform/core/Engine.h"

namespace ds {

struct AppContext;

struct ScriptAction {
  int line = 0;
  std::string verb;
  std::string text;            // press, press-path, key, hold, until-scene, screenshot, dump-ui
  double x = 0, y = 0;         // tap, click, mouse*; hold's seconds in x; wait's and until's in x
  bool hasPoint = false;       // mouse-down / mouse-up given a point
};

struct ParsedScript {
  std::vector<ScriptAction> actions;
  std::string error;  // "line N: ..." when a line cannot be read
  bool ok() const { return error.empty(); }
};
ParsedScript ParseScript(const std::string& text);

class ScriptRunner : public EngineSystem {
 public:
  ScriptRunner(Engine& engine, std::vector<ScriptAction> actions, std::string file);
  void FrameStart(Scene& scene, Time& time) override;

  bool done() const { return next_ >= actions_.size() && !active_; }
  bool failed() const { return !error.empty(); }
  int currentLine() const;
  std::string error;  // "FILE:N: ..." once an action failed

  // Screenshots go through this (the window's taker); unset headless.
  std::function<bool(const std::string& file)> screenshot;

  static constexpr double kPressWait = 5;    // seconds a press waits for its control to show
  static constexpr double kSceneWait = 60;   // until-scene's default

 private:
  void Begin(const ScriptAction& a, Scene& scene, double now);
  bool Continue(const ScriptAction& a, Scene& scene, double now);  // true when the action is over
  void Fail(const ScriptAction& a, const std::string& why);

  Engine& engine_;
  InputDriver input_;
  std::vector<ScriptAction> actions_;
  std::string file_;
  size_t next_ = 0;
  bool active_ = false;  // actions_[next_ - 1] is under way
  double started_ = 0, until_ = 0;
  bool released_ = false;
  int failedLine_ = 0;
  Vec2 mouse_{0};
};

}  // namespace ds

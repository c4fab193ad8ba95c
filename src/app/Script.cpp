/*
 * Turns script text into a checked list of actions, then plays that list through the input driver,
 * frame by frame. Parsing gives up at the first bad line and hands back its message with no
 * actions. While playing, next_ stands one past the action under way: Begin starts that action
 * once, and Continue then polls it until it is over. The two share until_ and released_, whose
 * meaning depends on the verb. A failure and the end of the list both ask the engine to quit.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/ui/Canvas.h"

namespace ds {
namespace {

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The whole word must be a finite number: "5" passes, while "5s" fails because parsing stops
// before the end, and "inf" or "nan" fails the last test.
bool Number(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// The text after the verb, without quotes around it.
std::string Rest(const std::string& line, const std::string& verb) {
  // Works on the raw line rather than on split words, so spaces inside survive: press "New Game"
  // gives New Game.
  std::string r = Trim(line.substr(line.find(verb) + verb.size()));
  if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
  return r;
}

}  // namespace

ParsedScript ParseScript(const std::string& text) {
  ParsedScript out;
  std::istringstream in(text);
  int n = 0;
  for (std::string raw; std::getline(in, raw);) {
    ++n;
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> w = Words(line);
    ScriptAction a;
    a.line = n;
    a.verb = w[0];
    // Returns a fresh result, so the actions read before the bad line are dropped with it.
    auto fail = [&](const std::string& why) {
      ParsedScript bad;
      bad.error = "line " + std::to_string(n) + ": " + why;
      return bad;
    };
    // X is expected at word index at and Y right after it, with nothing following: "tap 10 20" has
    // 3 words, which fits at = 1.
    auto point = [&](size_t at) {
      if (w.size() != at + 2 || !Number(w[at], a.x) || !Number(w[at + 1], a.y)) return false;
      a.hasPoint = true;
      return true;
    };
    const std::string& v = a.verb;
    if (v == "press" || v == "press-path") {
      a.text = Rest(line, v);
      if (a.text.empty()) return fail(v + " needs " + (v == "press" ? "the text shown on the control" : "a node path"));
    } else if (v == "tap" || v == "click" || v == "mouse") {
      if (!point(1)) return fail(v + " needs X Y (pixels, from the bottom left)");
    } else if (v == "mouse-down" || v == "mouse-up") {
      // The bare verb leaves hasPoint false, which makes Begin use the last mouse position.
      if (w.size() != 1 && !point(1)) return fail(v + " takes nothing or X Y");
    } else if (v == "key") {
      if (w.size() != 2) return fail("key needs one key name");
      if (!InputDriver::IsKey(w[1])) return fail("unknown key '" + w[1] + "'");
      a.text = w[1];
    } else if (v == "hold") {
      if (w.size() != 3) return fail("hold needs a key name and seconds");
      if (!InputDriver::IsKey(w[1])) return fail("unknown key '" + w[1] + "'");
      if (!Number(w[2], a.x) || a.x < 0) return fail("hold's seconds must be a number, 0 or more");
      a.text = w[1];
    } else if (v == "wait") {
      if (w.size() != 2 || !Number(w[1], a.x) || a.x < 0) return fail("wait needs seconds, 0 or more");
    } else if (v == "until-scene") {
      // The default goes in first; a third word, when given, overwrites it and must be above 0.
      a.x = ScriptRunner::kSceneWait;
      if (w.size() < 2 || w.size() > 3 || (w.size() == 3 && (!Number(w[2], a.x) || a.x <= 0)))
        return fail("until-scene needs a scene name and, if you like, the most seconds to wait");
      a.text = w[1];
    } else if (v == "screenshot") {
      a.text = Rest(line, v);
      if (a.text.empty()) return fail("screenshot needs a file name");
    } else if (v == "dump-ui") {
      a.text = Rest(line, v);
    } else {
      return fail("unknown action '" + v + "'");
    }
    out.actions.push_back(a);
  }
  return out;
}

ScriptRunner::ScriptRunner(Engine& engine, std::vector<ScriptAction> actions, std::string file)
    : engine_(engine), input_(engine), actions_(std::move(actions)), file_(std::move(file)) {
  order = -200;  // before the input's sampling: what it presses is taken in the same frame
}

// Fail moves next_ to the end, so the failed line has to be remembered separately. 0 means that no
// line is left.
int ScriptRunner::currentLine() const {
  if (failedLine_) return failedLine_;
  if (active_) return actions_[next_ - 1].line;
  return next_ < actions_.size() ? actions_[next_].line : 0;
}

// Ends the run for good. Since next_ jumps to the end and active_ is cleared, done() also turns
// true, so callers must ask failed() first.
void ScriptRunner::Fail(const ScriptAction& a, const std::string& why) {
  error = file_ + ":" + std::to_string(a.line) + ": " + why;
  failedLine_ = a.line;
  Log::Error("script: ", error);
  active_ = false;
  next_ = actions_.size();
  engine_.Quit();
}

void ScriptRunner::FrameStart(Scene& scene, Time& time) {
  if (failed()) return;
  const double now = time.realTime;
  // Instant actions follow one another in the same frame; one that takes time holds the rest.
  while (true) {
    if (active_) {
      // An action is polled in the same frame it began, because the loop comes back here right
      // after Begin.
      if (!Continue(actions_[next_ - 1], scene, now)) return;
      active_ = false;
      // Continue also returns true when the action has just failed, so the end of the list must
      // not be taken for success.
      if (failed()) return;
    }
    if (next_ >= actions_.size()) {
      if (!failed()) engine_.Quit();
      return;
    }
    const ScriptAction& a = actions_[next_++];
    Log::Debug("script: line ", a.line, ": ", a.verb, " ", a.text);
    active_ = true;
    started_ = now;
    // Left set by an earlier press or hold, this would make the next one look already released.
    released_ = false;
    Begin(a, scene, now);
    if (failed()) return;
  }
}

void ScriptRunner::Begin(const ScriptAction& a, Scene& scene, double now) {
  const Vec2 p(static_cast<float>(a.x), static_cast<float>(a.y));
  const std::string& v = a.verb;
  if (v == "tap") {
    input_.Tap(p);
  } else if (v == "click") {
    mouse_ = p;
    input_.Click(p);
  } else if (v == "mouse") {
    mouse_ = p;
    input_.MouseMove(p);
  } else if (v == "mouse-down" || v == "mouse-up") {
    // After "mouse 100 50", a bare mouse-down presses at 100, 50; a point given here becomes the
    // new remembered position.
    if (a.hasPoint) mouse_ = p;
    if (v == "mouse-down") input_.MouseDown(mouse_);
    else input_.MouseUp(mouse_);
  } else if (v == "key") {
    input_.Key(a.text);
  } else if (v == "hold") {
    input_.KeyDown(a.text);
    until_ = now + a.x;
  } else if (v == "wait") {
    until_ = now + a.x;
  } else if (v == "until-scene") {
    until_ = now + a.x;
  } else if (v == "screenshot") {
    if (!screenshot) Log::Warn("script: line ", a.line, ": no window, so no screenshot ", a.text);
    else if (!screenshot(a.text)) Fail(a, "cannot take the screenshot " + a.text);
  } else if (v == "dump-ui") {
    if (a.text.empty()) {
      ui::DumpTexts(scene, std::cout);
      std::cout.flush();
    } else {
      std::ofstream out(a.text);
      ui::DumpTexts(scene, out);
      // Tested after the dump, so a file that could not be opened is caught here as well.
      if (!out) Fail(a, "cannot write " + a.text);
    }
  }
}

bool ScriptRunner::Continue(const ScriptAction& a, Scene& scene, double now) {
  const std::string& v = a.verb;
  if (v == "press" || v == "press-path") {
    // For a press, released_ means the click was accepted; until then each frame tries again.
    if (released_) return !input_.Busy();  // clicked: over once the release has been taken
    std::string why;
    if (v == "press" ? input_.Press(a.text, &why) : input_.PressPath(a.text, &why)) {
      released_ = true;
      return false;
    }
    // A press begun at 10 s fails on the first frame at 15 s or later, with the reason of its
    // latest try. Before that, failed() is false and the action stays under way.
    if (now - started_ >= kPressWait) Fail(a, "cannot press '" + a.text + "': " + why);
    return failed();
  }
  if (v == "hold") {
    // The small margin absorbs rounding in summed frame times: ten steps of 0.1 add up to just
    // under 1, and without it a one-second hold could last a frame longer. released_ keeps the key
    // from being let go twice.
    if (!released_ && now + 1e-9 >= until_) {
      input_.KeyUp(a.text);
      released_ = true;
    }
    return released_ && !input_.Busy();
  }
  if (v == "wait") return now + 1e-9 >= until_;
  if (v == "until-scene") {
    // Checked before the deadline, so a scene that arrives on the very last frame still counts.
    if (scene.name() == a.text) return true;
    if (now + 1e-9 >= until_) {
      char secs[32];
      std::snprintf(secs, sizeof secs, "%g", a.x);
      Fail(a, "the scene " + a.text + " did not come within " + secs + " s (still in " + scene.name() + ")");
    }
    return failed();
  }
  if (v == "screenshot") return true;
  // Device actions are over once their events have been taken.
  return !input_.Busy();
}

}  // namespace ds

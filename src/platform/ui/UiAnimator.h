#pragma once
// Keyframed clips of a UI panel: anchored position, scale and alpha of its own node, linear between
// keys. A panel's default clip is what `Play()` plays (a notice's closing clip).
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ds {

struct UiKey2 {
  float time;
  Vec2 value;
};
struct UiKey1 {
  float time;
  float value;
};

struct UiClip {
  std::string name;
  float length = 0;  // seconds; 0 takes the last key's time
  bool loop = false;
  std::vector<UiKey2> position;  // anchored position
  std::vector<UiKey2> scale;
  std::vector<UiKey1> alpha;
  std::vector<UiKey1> rotation;  // degrees about the view axis, counter-clockwise (drawing only)
  float Length() const;
};

class UiAnimator : public Component {
 public:
  std::string defaultClip;
  bool unscaledTime = false;  // true: runs on real time (menus over a stopped game)
  bool playOnShow = false;    // plays the default clip whenever the node is shown
  bool restOnShow = false;    // or puts the node at the default clip's first frame (a closed panel reopens)

  void AddClip(UiClip clip);
  bool HasClip(const std::string& name) const { return clips_.count(name) != 0; }
  // Plays `name`, or the default clip when empty. False when there is no such clip.
  bool Play(const std::string& name = "");
  void Stop();
  bool IsPlaying() const { return !playing_.empty(); }
  const std::string& playing() const { return playing_; }
  float ClipLength(const std::string& name) const;
  // Sets the node to the clip's values at `time` (also used while playing).
  void Sample(const std::string& name, float time);

  void OnFrame() override;
  void OnShow() override {
    if (playOnShow) {
      Play();
    } else if (restOnShow) {
      Stop();
      Sample(defaultClip, 0);
    }
  }

 private:
  std::map<std::string, UiClip> clips_;
  std::string playing_;
  float time_ = 0;
};

}  // namespace ds

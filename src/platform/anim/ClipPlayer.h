#pragma once
// The clip player: named clips, one default clip, a wrap mode (once or loop), a speed per clip,
// Play, Stop, IsPlaying and CrossFade (0.3 s unless told otherwise). It is evaluated once a frame
// in the late-frame phase by the animation system (InstallAnimation), headless too, so clip
// lengths and waits on them are real.
//
// Play(name) stops every other clip and plays `name` at full weight; a clip that is already
// playing goes on from where it is, a stopped one starts from its beginning. A once-clip that
// reaches its end holds its last pose and stops (rewound). CrossFade fades `name` in and every
// other playing clip out over the fade time; a faded-out clip stops.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace ds {

// On a cache line of its own, its posing fields first: a horde's players are read every frame,
// each on its own, and lines shared or straddled are misses for nothing.
class alignas(64) ClipPlayer : public Component {
 private:
  struct State;
  std::vector<State> states_;
  std::uint64_t playingMask_ = 0;  // states_ with playing set, by index, for the first 64 states
  int playingCount_ = 0;           // states_ with playing set
  uint32_t lossesSeen_ = 0;        // the node's SubtreeLosses when the targets were last checked
  std::uint8_t half_ = 0;          // CrowdHalf
  double posedAt_ = 0;             // the scene's clip clock when the clips were last advanced
  const double* clock_ = nullptr;  // that clock (the scene's list of players keeps it)

 public:
  static constexpr float kDefaultFade = 0.3f;

  std::string defaultClip;          // the clip Play() plays
  WrapMode wrapMode = WrapMode::Once;  // used by clips whose own wrap is Default
  bool playAutomatically = false;   // play the default clip from its start each time the node is shown
  // One figure of a crowd (a zombie's). Below high quality, on frames of 1/50 s or shorter, one
  // half of the crowd rests each frame: a figure farther than AnimationSystem::kNearDistance
  // from the main camera is left as it was, and its next pose takes both frames' time. Nothing
  // reads a figure's joints but the picture, so a far horde is posed 25 to 30 times a second for
  // half the memory traffic. Whether a figure rests is decided when it is posed, for its next
  // resting frame, so a resting figure is not read at all. The clip queries may lag one frame
  // more; Play, Stop, CrossFade and SetSpeed first bring the clips up to date.
  bool crowdFigure = false;

  void AddClip(ClipRef clip);
  void AddClip(AnimationClip clip) { AddClip(std::make_shared<const AnimationClip>(std::move(clip))); }
  bool HasClip(const std::string& name) const { return Find(name) != nullptr; }
  std::vector<std::string> ClipNames() const;

  bool Play();  // the default clip; false when there is none
  bool Play(const std::string& name);
  void Stop();  // every clip
  void Stop(const std::string& name);
  bool IsPlaying() const;
  bool IsPlaying(const std::string& name) const;
  void CrossFade(const std::string& name, float fadeLength = kDefaultFade);

  // Per-clip values; unknown names read as 0 and are ignored when written.
  void SetSpeed(const std::string& name, float speed);
  float Speed(const std::string& name) const;
  float ClipLength(const std::string& name) const;  // at speed 1
  float ClipTime(const std::string& name) const;
  float Weight(const std::string& name) const;

  // Advances the playing clips by dt seconds and poses the nodes (the animation system calls
  // it). With `pose` false the clips only advance, unless one of them ends on the way.
  void Evaluate(float dt, bool pose = true);
  // Which half of a crowd this player is in (0 or 1): the half that rests on even frames, or odd.
  int CrowdHalf() const { return half_; }

  void OnCreate() override;
  void OnShow() override;
  void OnHide() override;
  void OnRemove() override;

 private:
  // What a frame's posing reads fills the first cache line; the handles it rarely needs follow.
  struct alignas(64) State {
    ClipRef clip;
    float time = 0;
    float speed = 1;
    float weight = 0;
    float targetWeight = 0;
    float fadeRate = 0;  // weight per second toward targetWeight; 0 = at once
    float loops = 0;     // whole lengths of a looping clip in `time` at the last frame
    // Every key of the clip is at the times of track timesTrack's rotation keys (a figure keyed
    // pose by pose), and every rotation track has its spans: one search finds the spot for all.
    std::uint32_t timesTrack = 0;
    bool sharedTimes = false;
    bool playing = false;
    bool resolved = false;
    bool distinctTargets = false;  // no two tracks pose the same node
    bool posedInside = false;      // every live target is below the player: `posed` may be used
    // The targets as plain pointers, one per track, checked against `targets` whenever a node
    // leaves the player's subtree: a pointer reads nothing but the joint.
    std::unique_ptr<Node*[]> posed;
    std::vector<Weak<Node>> targets;  // one per track
  };
  friend class AnimationSystem;  // rests a player, or poses it with its rested time
  // Advances the clips by the rested time, posing only if a clip ends on the way.
  void Settle();
  State* Find(const std::string& name);
  const State* Find(const std::string& name) const;
  void Start(State& s);
  void Halt(State& s);
  void Resolve(State& s);
  void CheckTargets(State& s);
  WrapMode EffectiveWrap(const State& s) const;
  static float LoopTime(State& s, float length);

  struct Pose {
    Node* node = nullptr;
    Vec3 pos{0};
    float wp = 0;
    Quat rot{0, 0, 0, 0};
    float wr = 0;
    Vec3 scale{0};
    float ws = 0;
  };
  std::uint64_t Bit(const State& s) const;
};

// Evaluates every live clip player of the active scene in the late-frame phase.
class AnimationSystem : public EngineSystem {
 public:
  // Crowd figures this near the main camera are posed every frame: close up, limbs posed at
  // half the frame rate would be seen to step.
  static constexpr float kNearDistance = 12;
  // The longest frame (real time) on which half of a far crowd rests.
  static constexpr float kRestingFrame = 1.f / 50 + 1e-5f;
  AnimationSystem() { order = 10; }
  void LateFrame(Scene& scene, Time& time) override;
};
// Adds the animation system to an engine (the program and tests call it; twice is harmless).
void InstallAnimation(Engine& engine);

}  // namespace ds

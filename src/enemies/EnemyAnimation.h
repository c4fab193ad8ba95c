#pragma once
// Drives a zombie's clips: the arrival (rising from the floor or dropping from the sky, then
// walking), a clip of a requested kind picked at random among its variants, and the blend into
// the walk after a strike or a stagger. It sits on the model node two levels below the zombie.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class ClipPlayer;
class Enemy;

class EnemyAnimation : public Component {
 public:
  // Clip names (template content).
  std::string riseUpClip;
  std::vector<std::string> walkClip;
  std::string runClip;
  std::vector<std::string> attactClip;
  std::vector<std::string> damageClip;
  std::vector<std::string> dieClip;
  std::vector<std::string> dropClip;

  Weak<ClipPlayer> enemyAnimation;
  std::string clipName;  // the clip chosen last; empty until one is
  int rndClip = 0;

  // type: "run", "riseUp", "attack", "damage", "walk", "drop", "die"; loopMode "loop" or "once"
  // (anything else keeps the wrap mode); mode "cross" blends into the clip from the first attack.
  void AnimationActive(const std::string& type, const std::string& loopMode, float animationSpeed,
                       const std::string& mode);
  void Stop();
  void EnemyRiseUpWalk(int mode);  // 0: rise from the floor, else drop from the sky
  Routine AnimationLinkPlay(std::vector<std::string> animationName);

  void OnStart() override;

 private:
  Routine CrossAnimation();
  Routine IEnemyRiseUpWalk();
  Routine IEnemyDropWalk();
  Routine WalkAfterArrival();
  bool ZombieHasTarget() const;
  int Pick(const std::vector<std::string>& list);
};

}  // namespace ds

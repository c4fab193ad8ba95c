#pragma once
// The item a killed zombie leaves: half vanish at once, the rest show one of four kinds for
// 7 s, blink and vanish at 8.6 s. The player picks one up by walking into it; a zombie that walks
// into the big heal eats it and grows.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Template.h"
#include "platform/physics/Collider.h"

namespace ds {

// A material shared by every copy of the pick-up effect: changing its image changes the look of
// the effects made from then on.
struct SharedMaterial {
  std::string image;
};

class DropItem : public Component, public TriggerListener {
 public:
  Weak<Node> item;  // the visible item; its MeshRenderer shows the kind's image
  Template effect;  // the pick-up effect
  std::shared_ptr<SharedMaterial> effectMat;
  std::vector<std::string> itemImages;  // [0]..[3] the kinds, [4] the small heal's effect image
  Weak<Node> player;
  int getItem = 0;

  void OnStart() override;
  void OnTriggerEntry(Collider& other) override;
  void ChangeMat();
  Routine Destroy(int now);

  bool Consumed() const { return consumed_; }

 private:
  void SetEffectImage(int index);
  void Consume();
  bool consumed_ = false;
};

// Vanishes `seconds` after it is told to ("Dis" with an int): the ice of a freeze.
class TimedVanish : public Component {
 public:
  float after = 0;  // > 0: vanish this long after starting, unasked
  void OnCreate() override;
  void OnStart() override;
  void Dis(int seconds);
};

}  // namespace ds

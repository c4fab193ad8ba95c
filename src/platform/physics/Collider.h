#pragma once
// Base of every collider. Disabling the component takes the collider out of ray casts, overlaps
// and contacts.
#include "platform/core/Component.h"

namespace ds {

class Collider : public Component {
 public:
  bool isTrigger = false;
};

}  // namespace ds

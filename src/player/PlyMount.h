#pragma once
// What the shop's owned and in-use items add to a level when it starts.
#include <string>

#include "platform/core/Component.h"

namespace ds {

class PlyMount : public Component {
 public:
  static bool laserPointState;  // the laser sight is owned
  static int magazin2;          // magazine multiplier, 1 or 2
};

}  // namespace ds

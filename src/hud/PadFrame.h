#pragma once
// Keeps a pad's picture on the square the pad controller takes touches in: a side of 42 % of the
// screen's height (at least 160 px), 5 % of the height from the bottom and from its side edge.
// The pad controller computes the same square in pixels; the two must agree.
#include "platform/core/Component.h"

namespace ds {

class PadFrame : public Component {
 public:
  bool rightSide = false;
  float sideOfHeight = 0.42f;
  float minSidePx = 160;
  float marginOfHeight = 0.05f;

  void OnStart() override { Place(); }
  void OnFrame() override { Place(); }
  void Place();
};

}  // namespace ds

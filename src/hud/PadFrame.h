#pragma once
// Keeps a pad's picture on the square the pad controller takes touches in (PadSquare, one rule
// for both).
#include "platform/core/Component.h"

namespace ds {

class PadFrame : public Component {
 public:
  bool rightSide = false;

  void OnStart() override { Place(); }
  void OnFrame() override { Place(); }
  void Place();
};

// The grenade and kit buttons beside the aim pad's square: stacked left of it where the gap
// between the pads holds them, side by side above it where it does not (a square window).
class PadSideButton : public Component {
 public:
  int slot = 0;       // 0 nearest the floor (or the pad's right edge), 1 next to it
  float size = 104;   // canvas units
  float gap = 16;     // between a button and the pad's square
  float spacing = 36; // between the two buttons

  void OnShow() override { Place(); }  // shown when stock turns up: in place from that frame
  void OnStart() override { Place(); }
  void OnFrame() override { Place(); }
  void Place();
};

}  // namespace ds

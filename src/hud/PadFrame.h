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

}  // namespace ds

#pragma once
// The options panel's picture-quality button: each press steps low → medium → high → low, stores
// the choice in the profile and applies it at once; the button reads the quality in force
// (the profile's, or the command line's for this run) whenever the panel opens.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ds {

class Text;

class QualityChoice : public Component {
 public:
  Weak<Text> label;  // shows the quality in force

  void OnCreate() override;
  void OnShow() override;
  void Next();
  void ShowCurrent();
};

}  // namespace ds

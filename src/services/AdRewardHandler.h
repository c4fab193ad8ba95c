#pragma once
// Turns the outcome of a rewarded video into its reward and a notice.
#include <array>
#include <string>

#include "platform/core/Core.h"

namespace ds {

class AdRewardHandler : public Component {
 public:
  std::array<std::string, 6> texts;  // filled by Lang
  Weak<Node> notice;                 // the node holding the notice banner (scene value)

  // "finish", "fail" or "closed" (the player closed the video before its end); anything else
  // does nothing.
  void OnAdsShowResult(const std::string& result);
  // "All ads are exhausted" in the notice.
  void ShowMsg();
  void Lang();

 private:
  void Notify(int fontSize, const std::string& text, int image, float seconds);
};

}  // namespace ds

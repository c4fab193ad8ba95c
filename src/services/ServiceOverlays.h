#pragma once
// Draws what the platform-service stand-ins announce: the banner strip, the interstitial and the
// rewarded video with their close controls, the store's purchase sheet, the share sheet with the
// picture, and the achievements/leaderboard views as a scrolling list of every entry. Lives on
// the "ServiceOverlays" node under a scene's Canvas; its panels start hidden.
#include <string>

#include "platform/core/Core.h"
#include "platform/sdk/GameServicesClient.h"

namespace ds {

class ServiceOverlays : public Component {
 public:
  // The operation the overlay buttons call, with one of these modes.
  static constexpr const char* kOp = "Overlay";
  enum Mode {
    CloseInterstitial = 1, CloseVideo, SaveCopy, CloseShare, CloseServices,
    BuyPurchase, CancelPurchase, ScrollUp, ScrollDown
  };
  static constexpr float kRowHeight = 44;

  void OnCreate() override;

  void OnAdScreen();
  void OnPurchaseSheet();
  void OnShareOpened(const std::string& file);
  void OnServicesView(sdk::ServicesView view);
  void Press(int mode);

 private:
  Node* Part(const char* path) const { return node().Find(path); }
  void SetText(const char* path, const std::string& text) const;
};

}  // namespace ds

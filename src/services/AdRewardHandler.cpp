/*
 * Pays the reward for a finished video and tells the player how it went. The current scene and the
 * source of the request choose the reward; failed or unfinished videos only bring a notice. Lang
 * runs before texts is read, so each notice follows the current language.
 */
#include "services/AdRewardHandler.h"

#include "state/ServiceHooks.h"

namespace ds {
namespace {

// The positions are fixed by the code below: 0 to 2 are the rewards, 3 a failure, 4 no ads left, 5
// closed early. Both languages must keep this order.
const std::array<std::string, 6> kKorean = {
    "축하합니다.\n새로고침 성공!",
    "축하합니다.\n충전 성공!",
    "축하합니다.\n골드 획득 +1.",
    "광고가 연결되지 않았습니다.\n나중에 다시 시도해보세요.",
    "모든 광고가 소진되었습니다.\n다음 기획까지 기다려 주세요.",
    "광고를 끝까지 보셔야\n보상을 받을 수 있습니다.",
};
const std::array<std::string, 6> kEnglish = {
    "Congratulation!\nRefresh Success.",
    "Congratulation!\nCharge Success.",
    "Congratulation!\nGet Gold +1.",
    "Ads are not connected.\nPlease try again later.",
    "All ads are exhausted!\nPlease wait for the next.",
    "Watch the video to the end\nto get the reward.",
};

}  // namespace

void AdRewardHandler::Lang() { texts = Hooks().Korean() ? kKorean : kEnglish; }

void AdRewardHandler::Notify(int fontSize, const std::string& text, int image, float seconds) {
  Node* n = notice.Get();
  // Without a banner node the message is dropped; a reward already paid stays paid.
  if (!n) return;
  n->Show();
  Hooks().showNotice(*n, fontSize, text, image, seconds);
}

void AdRewardHandler::OnAdsShowResult(const std::string& result) {
  Lang();
  const ServiceHooks& h = Hooks();
  if (result == "finish") {
    if (h.NowScene() == 1) {
      int text = -1;
      switch (h.MessageFrom()) {
        case 2:
          if (!h.gainGold(1)) return;  // no wallet took it: no "+1" to announce
          text = 2;
          break;
        case 1:
          h.fullCharge();
          text = 1;
          break;
        case 0:
          h.regenerateRequests();
          text = 0;
          break;
        default:
          return;  // nothing at all
      }
      Notify(40, texts[static_cast<size_t>(text)], 1, 2);
    }
    // Here the item box reward is paid without a notice from this class.
    if (h.NowScene() == 2) h.itemBoxReward();
  } else if (result == "fail") {
    Log::Info("reward Ads fail.....");
    Notify(50, texts[3], 0, 2);
  } else if (result == "closed") {
    Log::Info("reward Ads closed before the end");
    Notify(40, texts[5], 0, 2);
  }
}

void AdRewardHandler::ShowMsg() {
  Lang();
  Notify(40, texts[4], 0, 2);
}

}  // namespace ds

#include "services/ServiceOverlays.h"

#include <variant>

#include "platform/device/Language.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "services/AdsController.h"
#include "services/GameServices.h"

namespace ds {

namespace {
const char* Tr(const char* en, const char* ko) { return Language::korState() ? ko : en; }
}  // namespace

void ServiceOverlays::OnCreate() {
  RegisterOp(kOp, [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) Press(*m);
  });
  Listen(sdk::AdScreenChanged(), [this] { OnAdScreen(); });
  Listen(sdk::ShareSheetOpened(), [this](const std::string& file) { OnShareOpened(file); });
  Listen(sdk::ServicesViewOpened(), [this](sdk::ServicesView v) { OnServicesView(v); });
  OnAdScreen();  // an ad may already be up when the scene starts
}

void ServiceOverlays::SetText(const char* path, const std::string& text) const {
  if (Node* n = Part(path))
    if (Text* t = n->Get<Text>()) t->text = text;
}

void ServiceOverlays::OnAdScreen() {
  const sdk::AdScreenState& ad = sdk::AdScreen();
  if (Node* b = Part("Banner")) {
    b->SetShown(ad.banner);
    // The strip takes the banner's size and edge as the ad layer reports them.
    if (RectLayout* r = b->Get<RectLayout>()) {
      const float edge = ad.bannerPosition == sdk::AdPosition::Top ? 1.0f : 0.0f;
      r->SetAnchors({0.5f, edge}, {0.5f, edge});
      r->pivot = {0.5f, edge};
      r->sizeDelta = {static_cast<float>(ad.bannerSize.width), static_cast<float>(ad.bannerSize.height)};
    }
    SetText("Banner/Text", Tr("Advertisement", "광고"));
  }
  if (Node* i = Part("Interstitial")) {
    i->SetShown(ad.interstitial);
    SetText("Interstitial/Text", Tr("Advertisement", "광고"));
    SetText("Interstitial/Close/Text", Tr("Close", "닫기"));
  }
  if (Node* v = Part("Video")) {
    v->SetShown(ad.video);
    const int left = ad.videoSecondsLeft > 0 ? static_cast<int>(ad.videoSecondsLeft + 0.999f) : 0;
    SetText("Video/Countdown", left > 0 ? std::string(Tr("Reward in ", "보상까지 ")) + std::to_string(left) +
                                              Tr(" s", "초")
                                        : std::string(Tr("Reward earned", "보상 획득")));
    SetText("Video/Close/Text", Tr("Close", "닫기"));
  }
}

void ServiceOverlays::OnShareOpened(const std::string& file) {
  Node* s = Part("Share");
  if (!s) return;
  SetText("Share/Title", Tr("Shared", "공유됨"));
  SetText("Share/Path", file);
  SetText("Share/SaveCopy/Text", Tr("Save a copy", "사본 저장"));
  SetText("Share/Close/Text", Tr("Close", "닫기"));
  s->Show();
}

void ServiceOverlays::OnServicesView(sdk::ServicesView view) {
  Node* p = Part("Services");
  if (!p) return;
  const bool achievements = view == sdk::ServicesView::Achievements;
  SetText("Services/Title", achievements ? Tr("Achievements", "업적") : Tr("Leaderboards", "리더보드"));
  SetText("Services/Close/Text", Tr("Close", "닫기"));
  const auto rows = achievements ? GameServices::AchievementRows() : GameServices::LeaderboardRows();
  for (int i = 0; i < kMaxRows; ++i) {
    const std::string path = "Services/Rows/Row" + std::to_string(i);
    Node* row = node().Find(path);
    if (!row) continue;
    const bool used = i < static_cast<int>(rows.size());
    row->SetShown(used);
    if (!used) continue;
    const auto& r = rows[static_cast<size_t>(i)];
    std::string value;
    if (achievements) value = r.reached ? Tr("Unlocked", "달성") : Tr("Locked", "미달성");
    else value = r.reached ? std::to_string(r.value) : "-";
    SetText((path + "/Title").c_str(), r.title);
    SetText((path + "/Value").c_str(), value);
  }
  p->Show();
}

void ServiceOverlays::Press(int mode) {
  AdsController* ads = AdsController::Instance.Get();
  switch (mode) {
    case CloseInterstitial:
      // The stand-in's close raises OnAdClosed and, through AdScreenChanged, hides the panel.
      if (ads && ads->interstitial) ads->interstitial->Close();
      if (Node* n = Part("Interstitial")) n->SetShown(sdk::AdScreen().interstitial);
      break;
    case CloseVideo:
      if (ads && ads->videoAd) ads->videoAd->Close();
      if (Node* n = Part("Video")) n->SetShown(sdk::AdScreen().video);
      break;
    case SaveCopy:
      if (sdk::ShareSheetOpen()) sdk::ChooseShareTarget(sdk::kSavePicturesTarget);
      if (Node* n = Part("Share")) n->Hide();
      break;
    case CloseShare:
      if (sdk::ShareSheetOpen()) sdk::ChooseShareTarget("");
      if (Node* n = Part("Share")) n->Hide();
      break;
    case CloseServices:
      if (Node* n = Part("Services")) n->Hide();
      break;
    default:
      break;
  }
}

}  // namespace ds

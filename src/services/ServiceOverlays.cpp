/*
 * Mirrors the state of the ad, store, share and game-services layers onto panels below this node,
 * and sends button presses back to them. OnCreate subscribes to their events; each handler reads
 * the current state or the event's argument and fills its panel. Buttons arrive through one
 * operation as a mode number, which Press dispatches. Panels are looked up by path on each use, so
 * a scene that lacks one skips that part.
 */
#include "services/ServiceOverlays.h"

#include <variant>

#include "platform/device/Language.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/Share.h"
#include "platform/sdk/Store.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Sprites.h"
#include "services/AdsController.h"
#include "services/GameServices.h"
#include "services/GeneralShare.h"

namespace ds {

namespace {
// Picks the language at each call, so a panel follows a language change the next time its handler
// runs, not at once.
const char* Tr(const char* en, const char* ko) { return Language::korState() ? ko : en; }
}  // namespace

void ServiceOverlays::OnCreate() {
  // An argument that does not hold an int is ignored.
  RegisterOp(kOp, [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) Press(*m);
  });
  Listen(sdk::AdScreenChanged(), [this] { OnAdScreen(); });
  Listen(sdk::PurchaseSheetChanged(), [this] { OnPurchaseSheet(); });
  Listen(sdk::ShareSheetOpened(), [this](const std::string& file) { OnShareOpened(file); });
  Listen(sdk::ServicesViewOpened(), [this](sdk::ServicesView v) { OnServicesView(v); });
  OnAdScreen();  // an ad or a sheet may already be up when the scene starts
  OnPurchaseSheet();
}

// A missing node, or one without a Text component, is skipped silently, so a mistyped path shows
// up only as text that never changes.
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
      // The edge value serves as both anchor and pivot. At the top it is 1, so the strip hangs
      // down from the upper edge; otherwise it is 0 and the strip grows up from the lower one.
      // Both are centred at 0.5.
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
    // Rounds up to whole seconds: 4.2 becomes 5.199 and shows 5, while exactly 5 becomes 5.999 and
    // still shows 5. At 0 or below the texts switch from the countdown to the earned reward.
    const int left = ad.videoSecondsLeft > 0 ? static_cast<int>(ad.videoSecondsLeft + 0.999f) : 0;
    SetText("Video/Title", Tr("Rewarded video", "보상형 광고"));
    SetText("Video/Countdown", left > 0 ? std::string(Tr("Reward in ", "보상까지 ")) + std::to_string(left) +
                                              Tr(" s", "초")
                                        : std::string(Tr("Reward earned", "보상 획득")));
    SetText("Video/Hint", left > 0 ? Tr("Closing now gives no reward.", "지금 닫으면 보상이 없습니다.")
                                   : Tr("Close the video to collect it.", "닫으면 보상을 받습니다."));
    SetText("Video/Close/Text", Tr("Close", "닫기"));
  }
}

void ServiceOverlays::OnPurchaseSheet() {
  Node* p = Part("Purchase");
  if (!p) return;
  const sdk::PurchaseSheetState& sheet = sdk::PurchaseSheet();
  p->SetShown(sheet.open);
  // A closed sheet keeps its old texts; they are all rewritten before an open one is used.
  if (!sheet.open) return;
  SetText("Purchase/Title", Tr("Confirm purchase", "구매 확인"));
  // A listing without a title falls back to the product id, so the buyer still sees what is being
  // bought.
  SetText("Purchase/Product", sheet.listing.title.empty() ? sheet.productId : sheet.listing.title);
  SetText("Purchase/Price", sheet.listing.priceText);
  SetText("Purchase/Store", Tr("Local test store: no real money is charged.", "로컬 테스트 스토어: 실제 결제는 없습니다."));
  // The empty text clears a status left over from an earlier purchase.
  SetText("Purchase/Status", sheet.processing ? Tr("Confirming the payment...", "결제 확인 중...") : "");
  SetText("Purchase/Buy/Text", Tr("Buy", "구매"));
  SetText("Purchase/Cancel/Text", Tr("Cancel", "취소"));
  // Once Buy is pressed the answer belongs to the store: no second press, no cancel.
  for (const char* b : {"Purchase/Buy", "Purchase/Cancel"})
    if (Node* n = Part(b)) n->SetShown(!sheet.processing);
}

void ServiceOverlays::OnShareOpened(const std::string& file) {
  Node* s = Part("Share");
  if (!s) return;
  SetText("Share/Title", Tr("Shared", "공유됨"));
  SetText("Share/Path", file);
  SetText("Share/SaveCopy/Text", Tr("Save a copy", "사본 저장"));
  SetText("Share/Close/Text", Tr("Close", "닫기"));
  if (Node* pic = Part("Share/Picture")) {
    // Without a registered sprite the picture node is hidden, so the image of an earlier share
    // does not stay on view.
    const bool has = ui::HasSprite(GeneralShare::kPictureSprite);
    pic->SetShown(has);
    if (Image* img = pic->Get<Image>(); img && has) img->sprite = GeneralShare::kPictureSprite;
  }
  s->Show();
}

void ServiceOverlays::OnServicesView(sdk::ServicesView view) {
  Node* p = Part("Services");
  if (!p) return;
  const bool achievements = view == sdk::ServicesView::Achievements;
  SetText("Services/Title", achievements ? Tr("Achievements", "업적") : Tr("Leaderboards", "리더보드"));
  SetText("Services/Close/Text", Tr("Close", "닫기"));
  SetText("Services/Up/Text", Tr("Up", "위"));
  SetText("Services/Down/Text", Tr("Down", "아래"));
  const auto rows = achievements ? GameServices::AchievementRows() : GameServices::LeaderboardRows();
  int reached = 0;
  size_t shown = 0;
  // Rows are probed as Row0, Row1 and so on until one is missing, so a gap in the numbering ends
  // the list. Both views share these rows: with 3 entries, Row3 and later are hidden, which clears
  // what a longer view left there.
  for (size_t i = 0;; ++i) {
    const std::string path = "Services/List/Rows/Row" + std::to_string(i);
    Node* row = node().Find(path);
    if (!row) break;
    const bool used = i < rows.size();
    row->SetShown(used);
    if (!used) continue;
    ++shown;
    const auto& r = rows[i];
    reached += r.reached ? 1 : 0;
    SetText((path + "/Title").c_str(), r.title);
    SetText((path + "/Value").c_str(), r.shown);
  }
  if (shown < rows.size()) Log::Error("services view: ", rows.size(), " entries but only ", shown, " rows to show them");
  const std::string count = std::to_string(reached) + " / " + std::to_string(rows.size());
  SetText("Services/Summary", achievements ? std::string(Tr("Unlocked ", "달성 ")) + count
                                           : std::string(Tr("With a record ", "기록 있음 ")) + count);
  if (Node* list = Part("Services/List"))
    if (ScrollList* s = list->Get<ScrollList>()) {
      // The height covers only the rows in use, so 3 entries give 3 * 44 = 132. Scrolling back to
      // 0 is needed because the other view may have left the shared list part way down.
      s->SetContentHeight(kRowHeight * static_cast<float>(shown));
      s->ScrollTo(0);
    }
  p->Show();
}

// Handles one button press. The ads controller may be absent in a scene, so it is fetched at each
// press and tested, along with its ad object, before use.
void ServiceOverlays::Press(int mode) {
  AdsController* ads = AdsController::Instance.Get();
  ScrollList* list = nullptr;
  if (Node* n = Part("Services/List")) list = n->Get<ScrollList>();
  switch (mode) {
    case CloseInterstitial:
      // The stand-in's close raises OnAdClosed and, through AdScreenChanged, hides the panel.
      if (ads && ads->interstitial) ads->interstitial->Close();
      // The panel takes its visibility from the ad state read after Close, not from the press
      // itself, so it stays up if the ad is still showing.
      if (Node* n = Part("Interstitial")) n->SetShown(sdk::AdScreen().interstitial);
      break;
    case CloseVideo:
      if (ads && ads->videoAd) ads->videoAd->Close();
      if (Node* n = Part("Video")) n->SetShown(sdk::AdScreen().video);
      break;
    case BuyPurchase:
      // Neither purchase button touches the panel; OnPurchaseSheet redraws it when the store
      // announces a change.
      sdk::BuyOnPurchaseSheet();
      break;
    case CancelPurchase:
      sdk::CancelPurchaseSheet();
      break;
    case SaveCopy:
      // A target is chosen only while a share sheet is open, but the panel is hidden either way.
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
    case ScrollUp:
      // Moves three quarters of the visible height, so a 400-unit view scrolls by 300 and a
      // quarter of the old rows stays in sight as a guide.
      if (list) list->ScrollBy(-list->ViewHeight() * 0.75f);
      break;
    case ScrollDown:
      if (list) list->ScrollBy(list->ViewHeight() * 0.75f);
      break;
    default:
      break;
  }
}

}  // namespace ds

/*
 * Builds the panels of the platform services as one tree of hidden nodes under the scene's Canvas:
 * a banner strip and five modal windows. Small helpers make the images, texts and buttons. The
 * texts are created empty, so this code settles only layout and style. The buttons are all bound
 * to the common root with one operation name and a mode number that tells them apart. The
 * component that gives those modes their meaning goes onto the root at the very end, once the tree
 * is complete.
 */
#include "content/ui/ServiceOverlayContent.h"

#include <algorithm>
#include <string>

#include "content/ui/UiArt.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ScrollList.h"
#include "services/GeneralShare.h"
#include "services/ServiceIds.h"
#include "services/ServiceOverlays.h"

namespace ds::content {

namespace {

constexpr Vec4 kShade{0, 0, 0, 0.85f};
constexpr Vec4 kPanel{0.08f, 0.09f, 0.11f, 0.95f};
constexpr Vec4 kAccent{0.95f, 0.78f, 0.25f, 1};
// Anchored to all four corners of the parent with no offset and no extra size, so the rect takes
// the parent's size.
const ui::RectSpec kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

// The sliced sprite keeps its rounded corners at any size. `target` decides whether the image
// catches presses or lets them through.
Image& Img(Node& n, Vec4 color, bool target) {
  Image& i = n.Add<Image>();
  i.sprite = art::kRound;
  i.type = Image::Type::Sliced;
  i.color = color;
  i.raycastTarget = target;
  return i;
}

// The text itself stays empty. The component is returned so that a caller can still set its
// alignment or font.
Text& Txt(Scene& s, Node& parent, const std::string& name, const ui::RectSpec& rect, int size,
          Vec4 color = Vec4(1)) {
  Node& n = ui::MakeRect(s, parent, name, rect);
  Text& t = n.Add<Text>();
  t.fontSize = size;
  t.color = color;
  return t;
}

constexpr Vec4 kGrey{0.85f, 0.85f, 0.85f, 1};

// Buttons keep at least 48 px on a side at the reference size.
void Btn(Scene& s, Node& parent, const std::string& name, const ui::RectSpec& rect, Node& target, int mode,
         Vec4 color = kAccent) {
  Node& n = ui::MakeRect(s, parent, name, rect);
  // The face must be a raycast target, as it is what a press on the button hits.
  Img(n, color, true);
  n.Add<Button>().Bind(&target, ServiceOverlays::kOp, mode);
  Txt(s, n, "Text", kFill, 28, {0.1f, 0.1f, 0.1f, 1});
}

// A full-screen shade that takes every press behind it, with a centred panel.
Node& Modal(Scene& s, Node& root, const std::string& name, Vec2 size) {
  Node& m = ui::MakeRect(s, root, name, kFill);
  Img(m, kShade, true);
  Node& p = ui::MakeRect(s, m, "Panel", ui::At({0.5f, 0.5f}, {0, 0}, size));
  Img(p, kPanel, true);
  // Returns the shade, not the panel: callers hang their content beside the panel, where it draws
  // over it and is measured from the whole screen, and hiding this one node hides the window.
  return m;
}

}  // namespace

void AddServiceOverlays(Scene& s) {
  Node* canvas = s.FindByPath("Canvas");
  if (!canvas) return;
  Node& root = ui::MakeRect(s, *canvas, "ServiceOverlays", kFill);
  // A hundred nodes of panels, nearly always all hidden: laid out as each is shown, not every frame.
  root.Get<RectLayout>()->hiddenChildrenWait = true;

  // The banner strip at the bottom, at the standard banner's 320×50.
  Node& banner = ui::MakeRect(s, root, "Banner", ui::At({0.5f, 0}, {0, 0}, {320, 50}, {0.5f, 0}));
  Img(banner, {0.9f, 0.9f, 0.9f, 1}, true);
  Txt(s, banner, "Text", kFill, 22, {0.1f, 0.1f, 0.1f, 1});

  Node& inter = Modal(s, root, "Interstitial", {1280, 720});
  Txt(s, inter, "Text", ui::At({0.5f, 0.5f}, {0, 40}, {800, 120}), 48);
  // Anchor and pivot are both the top right corner, so the button sits 20 px in from the corner of
  // the screen, not of the panel.
  Btn(s, inter, "Close", ui::At({1, 1}, {-20, -20}, {96, 64}, {1, 1}), root, ServiceOverlays::CloseInterstitial);

  Node& video = Modal(s, root, "Video", {1280, 720});
  Txt(s, video, "Title", ui::At({0.5f, 0.5f}, {0, 150}, {800, 80}), 40, kAccent);
  Txt(s, video, "Countdown", ui::At({0.5f, 0.5f}, {0, 0}, {800, 120}), 48);
  Txt(s, video, "Hint", ui::At({0.5f, 0.5f}, {0, -120}, {800, 60}), 26, {0.8f, 0.8f, 0.8f, 1});
  Btn(s, video, "Close", ui::At({1, 1}, {-20, -20}, {96, 64}, {1, 1}), root, ServiceOverlays::CloseVideo);

  // The store's purchase sheet: what is bought, its price, Buy and Cancel.
  Node& buy = Modal(s, root, "Purchase", {720, 440});
  Txt(s, buy, "Title", ui::At({0.5f, 0.5f}, {0, 160}, {660, 60}), 40, kAccent);
  Txt(s, buy, "Product", ui::At({0.5f, 0.5f}, {0, 80}, {660, 70}), 44);
  Txt(s, buy, "Price", ui::At({0.5f, 0.5f}, {0, 10}, {660, 60}), 36);
  Txt(s, buy, "Store", ui::At({0.5f, 0.5f}, {0, -45}, {660, 40}), 20, {0.7f, 0.7f, 0.7f, 1});
  Txt(s, buy, "Status", ui::At({0.5f, 0.5f}, {0, -130}, {660, 60}), 30);
  Btn(s, buy, "Buy", ui::At({0.5f, 0.5f}, {-140, -140}, {240, 72}), root, ServiceOverlays::BuyPurchase);
  Btn(s, buy, "Cancel", ui::At({0.5f, 0.5f}, {140, -140}, {240, 72}), root, ServiceOverlays::CancelPurchase, kGrey);

  Node& share = Modal(s, root, "Share", {760, 560});
  Txt(s, share, "Title", ui::At({0.5f, 0.5f}, {0, 230}, {700, 60}), 40, kAccent);
  Node& picture = ui::MakeRect(s, share, "Picture", ui::At({0.5f, 0.5f}, {0, 60}, {480, 270}));
  Image& pic = picture.Add<Image>();
  pic.sprite = GeneralShare::kPictureSprite;
  pic.preserveAspect = true;
  // Hidden on its own, apart from the hiding of its window below.
  picture.Hide();
  Text& path = Txt(s, share, "Path", ui::At({0.5f, 0.5f}, {0, -120}, {700, 60}), 20);
  path.font = FontFace::Latin;  // file paths are plain text
  Btn(s, share, "SaveCopy", ui::At({0.5f, 0.5f}, {-130, -210}, {240, 64}), root, ServiceOverlays::SaveCopy);
  Btn(s, share, "Close", ui::At({0.5f, 0.5f}, {130, -210}, {240, 64}), root, ServiceOverlays::CloseShare, kGrey);

  // Every entry of the views: a list clipped to its rect, dragged or paged with the arrows.
  Node& svc = Modal(s, root, "Services", {960, 660});
  Txt(s, svc, "Title", ui::At({0.5f, 0.5f}, {0, 280}, {800, 60}), 40, kAccent);
  Txt(s, svc, "Summary", ui::At({0.5f, 0.5f}, {0, 238}, {800, 36}), 24, {0.8f, 0.8f, 0.8f, 1});
  const float viewHeight = ServiceOverlays::kRowHeight * 10;
  // Shifted 40 to the left to make room for the arrows: the list spans -450 to 370, and the arrows
  // begin at 424 - 50 = 374.
  Node& list = ui::MakeRect(s, svc, "List", ui::At({0.5f, 0.5f}, {-40, 0}, {820, viewHeight}));
  list.Add<RectMask>();
  Img(list, {1, 1, 1, 0.04f}, true);  // takes the drags
  ScrollList& scroll = list.Add<ScrollList>();
  // Pinned to the list's top edge with its pivot there, so the rows hang downwards from it.
  Node& rows = ui::MakeRect(s, list, "Rows", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
  scroll.content = &rows;
  // The same row nodes serve both views, so there are as many as the longer one needs.
  const size_t rowCount = std::max(ServiceIds::Achievements().size(), ServiceIds::Leaderboards().size());
  for (size_t i = 0; i < rowCount; ++i) {
    const float h = ServiceOverlays::kRowHeight;
    // Offsets go to the row's middle: row 0 lies half a row below the top, row 2 two and a half.
    Node& row = ui::MakeRect(s, rows, "Row" + std::to_string(i), ui::At({0.5f, 1}, {0, -h * 0.5f - h * i}, {820, h}));
    // Every other row is tinted. The tint takes no presses, so drags reach the list's image behind
    // it.
    if (i % 2 == 0) Img(row, {1, 1, 1, 0.05f}, false);
    Txt(s, row, "Title", ui::At({0, 0.5f}, {16, 0}, {580, h}, {0, 0.5f}), 26).alignment = TextAnchor::MiddleLeft;
    Txt(s, row, "Value", ui::At({1, 0.5f}, {-16, 0}, {220, h}, {1, 0.5f}), 26).alignment = TextAnchor::MiddleRight;
    row.Hide();
  }
  Btn(s, svc, "Up", ui::At({0.5f, 0.5f}, {424, 170}, {100, 96}), root, ServiceOverlays::ScrollUp, kGrey);
  Btn(s, svc, "Down", ui::At({0.5f, 0.5f}, {424, -170}, {100, 96}), root, ServiceOverlays::ScrollDown, kGrey);
  Btn(s, svc, "Close", ui::At({0.5f, 0.5f}, {0, -285}, {240, 64}), root, ServiceOverlays::CloseServices);

  // The root itself stays shown, since the buttons send their operations to it and a hidden node
  // takes none.
  for (Node* n : {&banner, &inter, &video, &buy, &share, &svc}) n->Hide();
  root.Add<ServiceOverlays>();
}

}  // namespace ds::content

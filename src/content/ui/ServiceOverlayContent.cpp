#include "content/ui/ServiceOverlayContent.h"

#include <string>

#include "content/ui/UiArt.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"
#include "services/ServiceOverlays.h"

namespace ds::content {

namespace {

constexpr Vec4 kShade{0, 0, 0, 0.85f};
constexpr Vec4 kPanel{0.08f, 0.09f, 0.11f, 0.95f};
constexpr Vec4 kAccent{0.95f, 0.78f, 0.25f, 1};
const ui::RectSpec kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};

Image& Img(Node& n, Vec4 color, bool target) {
  Image& i = n.Add<Image>();
  i.sprite = art::kRound;
  i.type = Image::Type::Sliced;
  i.color = color;
  i.raycastTarget = target;
  return i;
}

Text& Txt(Scene& s, Node& parent, const std::string& name, const ui::RectSpec& rect, int size,
          Vec4 color = Vec4(1)) {
  Node& n = ui::MakeRect(s, parent, name, rect);
  Text& t = n.Add<Text>();
  t.fontSize = size;
  t.color = color;
  return t;
}

// Buttons keep at least 48 px on a side at the reference size.
void Btn(Scene& s, Node& parent, const std::string& name, const ui::RectSpec& rect, Node& target, int mode) {
  Node& n = ui::MakeRect(s, parent, name, rect);
  Img(n, kAccent, true);
  n.Add<Button>().Bind(&target, ServiceOverlays::kOp, mode);
  Txt(s, n, "Text", kFill, 28, {0.1f, 0.1f, 0.1f, 1});
}

// A full-screen shade that takes every press behind it, with a centred panel.
Node& Modal(Scene& s, Node& root, const std::string& name, Vec2 size) {
  Node& m = ui::MakeRect(s, root, name, kFill);
  Img(m, kShade, true);
  Node& p = ui::MakeRect(s, m, "Panel", ui::At({0.5f, 0.5f}, {0, 0}, size));
  Img(p, kPanel, true);
  return m;
}

}  // namespace

void AddServiceOverlays(Scene& s) {
  Node* canvas = s.FindByPath("Canvas");
  if (!canvas) return;
  Node& root = ui::MakeRect(s, *canvas, "ServiceOverlays", kFill);

  // The banner strip at the bottom, at the standard banner's 320×50.
  Node& banner = ui::MakeRect(s, root, "Banner", ui::At({0.5f, 0}, {0, 0}, {320, 50}, {0.5f, 0}));
  Img(banner, {0.9f, 0.9f, 0.9f, 1}, true);
  Txt(s, banner, "Text", kFill, 22, {0.1f, 0.1f, 0.1f, 1});

  Node& inter = Modal(s, root, "Interstitial", {1280, 720});
  Txt(s, inter, "Text", ui::At({0.5f, 0.5f}, {0, 40}, {800, 120}), 48);
  Btn(s, inter, "Close", ui::At({1, 1}, {-20, -20}, {96, 64}, {1, 1}), root, ServiceOverlays::CloseInterstitial);

  Node& video = Modal(s, root, "Video", {1280, 720});
  Txt(s, video, "Countdown", ui::At({0.5f, 0.5f}, {0, 0}, {800, 120}), 48);
  Btn(s, video, "Close", ui::At({1, 1}, {-20, -20}, {96, 64}, {1, 1}), root, ServiceOverlays::CloseVideo);

  Node& share = Modal(s, root, "Share", {760, 360});
  Txt(s, share, "Title", ui::At({0.5f, 0.5f}, {0, 120}, {700, 60}), 40, kAccent);
  Text& path = Txt(s, share, "Path", ui::At({0.5f, 0.5f}, {0, 30}, {700, 100}), 22);
  path.font = FontFace::Latin;  // file paths are plain text
  Btn(s, share, "SaveCopy", ui::At({0.5f, 0.5f}, {-130, -110}, {240, 64}), root, ServiceOverlays::SaveCopy);
  Btn(s, share, "Close", ui::At({0.5f, 0.5f}, {130, -110}, {240, 64}), root, ServiceOverlays::CloseShare);

  Node& svc = Modal(s, root, "Services", {900, 640});
  Txt(s, svc, "Title", ui::At({0.5f, 0.5f}, {0, 270}, {800, 60}), 40, kAccent);
  Node& rows = ui::MakeRect(s, svc, "Rows", ui::At({0.5f, 0.5f}, {0, 10}, {820, 440}));
  for (int i = 0; i < ServiceOverlays::kMaxRows; ++i) {
    Node& row = ui::MakeRect(s, rows, "Row" + std::to_string(i), ui::At({0.5f, 1}, {0, -22.0f - 44.0f * i}, {820, 44}));
    Txt(s, row, "Title", ui::At({0, 0.5f}, {0, 0}, {600, 44}, {0, 0.5f}), 26).alignment = TextAnchor::MiddleLeft;
    Txt(s, row, "Value", ui::At({1, 0.5f}, {0, 0}, {220, 44}, {1, 0.5f}), 26).alignment = TextAnchor::MiddleRight;
    row.Hide();
  }
  Btn(s, svc, "Close", ui::At({0.5f, 0.5f}, {0, -270}, {240, 64}), root, ServiceOverlays::CloseServices);

  for (Node* n : {&banner, &inter, &video, &share, &svc}) n->Hide();
  root.Add<ServiceOverlays>();
}

}  // namespace ds::content

#pragma once
// Small builders for the Menu and Intro scenes' interface: panels, texts with their Korean
// replacement (handed to the scene's language component), buttons bound to an operation.
#include <algorithm>
#include <string>

#include "content/ui/UiArt.h"
#include "menu/LangChange.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"

namespace ds::content {

inline constexpr Vec4 kMenuPanel{0.1f, 0.11f, 0.13f, 1};
inline constexpr Vec4 kMenuDim{0, 0, 0, 0.62f};  // what lies behind an open panel
inline constexpr Vec4 kMenuAccent{0.95f, 0.78f, 0.25f, 1};
inline constexpr Vec4 kMenuGrey{0.85f, 0.85f, 0.85f, 1};

struct MenuUi {
  Scene& s;
  u_LangChange& lang;

  Image& Img(Node& n, const std::string& sprite = "", Vec4 color = Vec4(1), bool target = false) {
    Image& i = n.Add<Image>();
    i.sprite = sprite;
    i.color = color;
    i.raycastTarget = target;
    if (sprite == art::kRound || sprite == art::kRoundSmall || sprite == art::kBand) i.type = Image::Type::Sliced;
    return i;
  }
  // A text in English; `ko` (when given) replaces it while Korean is in use.
  Text& Txt(Node& parent, const std::string& name, const ui::RectSpec& rect, const std::string& en,
            const std::string& ko, int size, TextAnchor align = TextAnchor::MiddleCenter, Vec4 color = Vec4(1)) {
    Node& n = ui::MakeRect(s, parent, name, rect);
    Text& t = n.Add<Text>();
    t.text = en;
    t.fontSize = size;
    t.alignment = align;
    t.color = color;
    t.shadow = true;
    if (!ko.empty()) {
      lang._orignalEngText.push_back(&t);
      lang._changeKorText.push_back(ko);
    }
    return t;
  }
  // An opaque panel or window; the screen behind it is dimmed and takes no presses while it is open.
  Node& Panel(Node& parent, const std::string& name, const ui::RectSpec& rect, Vec4 color = kMenuPanel) {
    Node& n = ui::MakeRect(s, parent, name, rect);
    Img(n, art::kRound, color, true).backdrop = kMenuDim;
    return n;
  }
  Node& Btn(Node& parent, const std::string& name, const ui::RectSpec& rect, Node* target, const std::string& op,
            int mode, const std::string& en, const std::string& ko, Vec4 color = kMenuAccent, int size = 30) {
    Node& n = ui::MakeRect(s, parent, name, rect);
    Img(n, art::kRound, color, true);
    n.Add<Button>().Bind(target, op, mode);
    if (!en.empty()) {
      // Inset from the rounded edge; a long label (or its Korean form) shrinks to fit.
      Text& t = Txt(n, "Text", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-16, -8}}, en, ko, size);
      t.color = {0.1f, 0.1f, 0.1f, 1};
      t.shadow = false;
      t.minFontSize = std::max(14, size * 3 / 5);
      t.wrap = false;
    }
    return n;
  }
  static ui::RectSpec Full() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
};

}  // namespace ds::content

/*
 * Shows the prestige level on its panel and carries out the upgrade. PrestigeUI loads the stored
 * level into MenuState::prestigeLv, which OnShow and PrestigeUprade then work from, so it has to
 * run before them. The upgrade goes from PrestigeMessageWin through the confirmation window, which
 * sends "PrestigeUprade" back. That call tests the progress again, stores the new level together
 * with the reset, and loads the scene anew.
 */
#include "menu/Prestige.h"

#include <algorithm>

#include "state/MenuState.h"
#include "menu/ProgressionLinks.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {

// A stored level outside 0 to 7 (a damaged profile) is read as the nearest one.
int ReadLevel(const std::string& key) {
  const int stored = Prefs().GetInt(key, 0);
  const int lv = std::clamp(stored, 0, Prestige::kMaxLevel);
  if (lv != stored) Log::Warn("prestige: the stored level ", stored, " is out of range; it reads as ", lv);
  return lv;
}

}  // namespace

// Default keys and scene name; the methods also fall back to the same values when the list is
// shorter.
Prestige::Prestige() : infoText{keys::kPrestigeLevel, keys::kStageProgressPrefix, "Menu"} {}

void Prestige::OnCreate() {
  RegisterOp("PrestigeMessageWin", [this] { PrestigeMessageWin(); });
  RegisterOp("PrestigeUprade", [this] { PrestigeUprade(); });
  RegisterOp("CloseWin", [this] { CloseWin(); });
}

int Prestige::StageProgress4() const {
  return Prefs().GetInt((infoText.size() > 1 ? infoText[1] : std::string(keys::kStageProgressPrefix)) + "4", 0);
}

void Prestige::OnStart() {
  // Stage 4 must have reached at least 15. This is read once at the start, and PrestigeUprade
  // repeats the test itself.
  if (Node* b = upgradeBTN.Get()) b->SetShown(StageProgress4() > 14);
}

// Level n has its badge at index n - 1, while the arrow's places start at level 0. At level 3 the
// arrow takes targetPos[3], badges 0 to 2 are shown and the effect moves onto badge 2. At level 0
// no badge or effect is shown.
void Prestige::OnShow() {
  const int lv = std::clamp(MenuState::prestigeLv, 0, kMaxLevel);
  if (Node* a = arrow.Get())
    if (static_cast<size_t>(lv) < targetPos.size()) a->localPosition = targetPos[static_cast<size_t>(lv)];
  for (int i = 0; i < lv && static_cast<size_t>(i) < prestiges.size(); ++i)
    if (Node* b = prestiges[static_cast<size_t>(i)].Get()) b->Show();
  if (lv > 0)
    if (Node* e = effect.Get()) {
      e->Show();
      if (static_cast<size_t>(lv - 1) < prestiges.size() && prestiges[static_cast<size_t>(lv - 1)])
        e->SetPosition(prestiges[static_cast<size_t>(lv - 1)]->Position());
    }
}

void Prestige::PrestigeMessageWin() {
  // The window's node is shown first; the link then chooses the face on it.
  if (Node* w = messageWin.Get()) w->Show();
  LinksOf(scene()).PrestigeConfirm();
}

void Prestige::PrestigeUprade() {
  const int progress = StageProgress4();
  if (progress <= 14) {
    progression::ShowNotice(notice.Get(), 40, "All stages and levels are not complete.\nPlease try after you finish.", 0,
                            3);
    return;
  }
  progression::ShowNotice(notice.Get(), 40, "Congraturation!!", 0, 2);
  // At the top level the number stays at 7, yet the stages are still reset and the scene reloaded
  // below.
  if (MenuState::prestigeLv <= kMaxLevel - 1) MenuState::prestigeLv += 1;
  // The lower bound of 1 keeps lv - 1 a valid index even if the level in MenuState was negative.
  const int lv = std::clamp(MenuState::prestigeLv, 1, kMaxLevel);
  if (static_cast<size_t>(lv - 1) < prestiges.size())
    if (Node* b = prestiges[static_cast<size_t>(lv - 1)].Get()) b->Show();
  const std::string levelKey = infoText.empty() ? std::string(keys::kPrestigeLevel) : infoText[0];
  const std::string prefix = infoText.size() > 1 ? infoText[1] : std::string(keys::kStageProgressPrefix);
  // Stored before the scene changes, as one group: the new level, the closed stages and the marker
  // that asks the next menu start for a starting profile arrive together or not at all.
  {
    // The group lasts until the end of this block, so the block has to close before LoadScene.
    PrefGroup prestige;
    Prefs().SetInt(levelKey, MenuState::prestigeLv);
    for (int s = 1; s <= 4; ++s) Prefs().SetInt(prefix + std::to_string(s), 0);
    Prefs().SetString(keys::kFirstRunDone, Utility::EncDa("0"));
  }
  engine().LoadScene(infoText.size() > 2 ? infoText[2] : std::string("Menu"));
}

void Prestige::CloseWin() { node().Hide(); }

void PrestigeButton::OnCreate() {
  RegisterOp("PrestigeUI", [this] { Prestige::PrestigeUI(scene(), prestigeImages, buttonPath); });
}

// The level is loaded even when the button is not found, since other code reads it from MenuState.
// A level without an image keeps the button's present sprite.
void Prestige::PrestigeUI(Scene& scene, const std::vector<std::string>& prestigeImages, const std::string& buttonPath) {
  MenuState::prestigeLv = ReadLevel(keys::kPrestigeLevel);
  Node* button = scene.FindByPath(buttonPath);
  if (!button) return;
  if (Image* img = button->Get<Image>())
    if (static_cast<size_t>(MenuState::prestigeLv) < prestigeImages.size())
      img->sprite = prestigeImages[static_cast<size_t>(MenuState::prestigeLv)];
  if (MenuState::prestigeLv > 0)
    for (size_t i = 0; i < button->ChildCount(); ++i)
      if (Node* c = button->Child(i); c && c->Get<Text>()) {
        c->localPosition.x = 0;
        c->localPosition.y = -65;
        break;
      }
}

}  // namespace ds

/*
 * Fills the panel's text and picture at once and leaves the timed closing to a routine, so
 * ShowNotice returns long before the panel hides.
 */
#include "feedback/Notice.h"

#include "feedback/AudioManager.h"
#include "state/MenuState.h"
#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiAnimator.h"

namespace ds {

void Notice::ShowNotice(int fontsize, const std::string& data, int imageNumber, float time) {
  if (Text* t = noticeText.Get()) {
    t->text = data;
    t->fontSize = fontsize;
    if (Language::korState()) t->font = FontFace::Hangul;
  }
  if (Node* img = itemImage.Get()) {
    // 0 hides the picture; a negative or too large number shows the node with the sprite it
    // already had.
    if (imageNumber != 0) {
      img->Show();
      if (imageNumber > 0 && imageNumber < static_cast<int>(spriteImage.size()))
        if (Image* i = img->Get<Image>()) i->sprite = spriteImage[static_cast<size_t>(imageNumber)];
    } else {
      img->Hide();
    }
  }
  StartRoutine(Disapeer(time));
  AudioManager::Sfx2D("Menu", "2");
  if (MenuState::nowScene == 1)
    if (Node* item = item3D.Get()) item->Send("ShowItem3D", Arg(0));
}

Routine Notice::Disapeer(float time) {
  co_await Seconds(time);
  if (auto* anim = node().Get<UiAnimator>()) anim->Play();
  AudioManager::Sfx2D("Menu", "2");
  // The node stays shown 0.2 s longer because hiding it at once would cut off the closing clip.
  co_await Seconds(0.2);
  node().Hide();
  if (MenuState::nowScene == 1)
    if (Node* item = item3D.Get()) item->Send("ShowItem3D", Arg(1));
}

}  // namespace ds

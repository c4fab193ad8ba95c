/*
 * Gives every static seam of PlayerHooks its one definition and the dotted name reported when it
 * is called unconnected. SetText alone adds a search, choosing the node before it calls setText.
 */
#include "state/PlayerHooks.h"

#include "platform/core/Node.h"
#include "platform/ui/Graphic.h"

namespace ds {

Seam<void(const std::string&, Vec3)> PlayerHooks::playClip{"player.playClip"};
Seam<void(const std::string&, Vec3)> PlayerHooks::playGroup{"player.playGroup"};
Seam<void(int)> PlayerHooks::vibrate{"player.vibrate"};
Seam<bool()> PlayerHooks::shakeOn{"player.shakeOn"};
Seam<std::string(const std::string&)> PlayerHooks::decode{"player.decode"};
Seam<void(Node&, const std::string&)> PlayerHooks::setText{"player.setText"};
Seam<bool()> PlayerHooks::levelStopped{"player.levelStopped"};
Seam<void(Node&, const std::string&, float)> PlayerHooks::playAnim{"player.playAnim"};
Seam<void(Node&, Vec2)> PlayerHooks::placeKnob{"player.placeKnob"};
Seam<std::optional<Vec2>(Vec3)> PlayerHooks::worldToScreen{"player.worldToScreen"};

void PlayerHooks::SetText(Node* node, const std::string& text) {
  if (!node) return;
  Text* t = node->Get<Text>();
  if (!t) t = node->GetInChildren<Text>(true);
  // With no Text on the node or below it, the seam still runs and gets the node itself.
  setText(t ? t->node() : *node, text);
}

}  // namespace ds

/*
 * MessageInfo shows the node and fills its two text lines, and OnFrame hides it again once no host
 * panel is shown.
 */
#include "hud/PauseMessageFace.h"

#include "platform/core/Node.h"
#include "platform/ui/Graphic.h"

namespace ds {

void PauseMessageFace::MessageInfo(int infoFontSize, const std::string& infoText, int itemFontSize,
                                   const std::string& itemName) {
  node().Show();
  if (Text* t = textInfo.Get()) {
    t->fontSize = infoFontSize;
    t->text = infoText;
  }
  if (!itemName.empty())
    if (Text* t = textItemInfo.Get()) {
      t->fontSize = itemFontSize;
      t->text = itemName;
    }
}

void PauseMessageFace::OnFrame() {
  // With no hosts listed the face stays up; without this test the loop would find none shown and
  // hide it at once. A host that no longer exists counts as hidden.
  if (hosts.empty()) return;
  for (auto& h : hosts)
    if (Node* n = h.Get(); n && n->IsShown()) return;
  node().Hide();
}

}  // namespace ds

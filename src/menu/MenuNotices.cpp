/*
 * Brings the menu's banner node into view, then passes the text to its Notice; without a node
 * nothing happens.
 */
#include "menu/MenuNotices.h"

#include "feedback/Notice.h"
#include "platform/core/Node.h"
#include "state/Lookup.h"

namespace ds {

void MenuNotices::ShowNotice(int fontSize, const std::string& text, int image, float time) {
  Node* n = RequireRef(notice, "MenuNotices", "notice banner");
  if (!n) return;
  n->Show();
  if (Notice* banner = n->Get<Notice>()) banner->ShowNotice(fontSize, text, image, time);
}

}  // namespace ds

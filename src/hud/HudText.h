#pragma once
// Small null-safe setters the level interface's components share: a scene reference that is
// missing leaves the text or node as it is.
#include <string>

#include "platform/core/Node.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace ds::hud {

inline void SetText(const Weak<Text>& t, const std::string& s) {
  if (Text* p = t.Get()) p->text = s;
}
inline std::string GetText(const Weak<Text>& t) {
  const Text* p = t.Get();
  return p ? p->text : std::string();
}
inline void ShowNode(const Weak<Node>& n, bool on) {
  if (Node* p = n.Get()) p->SetShown(on);
}

}  // namespace ds::hud

/*
 * Wraps path look-ups so that a miss is recorded with the caller's name, the place searched and
 * the path. Both functions still return null after recording it, so callers must test the result.
 */
#include "state/Lookup.h"

#include <string>

#include "platform/core/Node.h"
#include "platform/core/Scene.h"
#include "state/Seam.h"

namespace ds {

Node* RequirePath(const Scene& scene, std::string_view path, const char* who) {
  Node* n = scene.FindByPath(path);
  if (!n) seams::RecordLookupFailure(std::string(who) + ": " + scene.name() + " has no " + std::string(path));
  return n;
}

Node* RequireChild(const Node& node, std::string_view path, const char* who) {
  Node* n = node.Find(path);
  if (!n) seams::RecordLookupFailure(std::string(who) + ": " + node.name + " has no child " + std::string(path));
  return n;
}

}  // namespace ds

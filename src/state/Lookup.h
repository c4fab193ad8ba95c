#pragma once
// Look-ups by path that must find something: in a scene the program builds, a path that finds
// nothing is a wiring fault, reported like an unconnected seam (the log, the run's errors,
// seams::LookupFailures()).
#include <string_view>

#include "platform/core/Object.h"

namespace ds {

class Node;
class Scene;

// scene.FindByPath(path), or nullptr and a reported failure naming `who`.
Node* RequirePath(const Scene& scene, std::string_view path, const char* who);
// node.Find(path) below `node`, the same way.
Node* RequireChild(const Node& node, std::string_view path, const char* who);

// A reference the scene's build step sets on a component: the object, or nullptr and a reported
// failure naming `who` and `what` it lacks.
void ReportMissingRef(const char* who, const char* what);
template <class T>
T* RequireRef(const Weak<T>& ref, const char* who, const char* what) {
  T* p = ref.Get();
  if (!p) ReportMissingRef(who, what);
  return p;
}

}  // namespace ds

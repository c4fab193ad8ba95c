#pragma once
// Look-ups by path that must find something: in a scene the program builds, a path that finds
// nothing is a wiring fault, reported like an unconnected seam (the log, the run's errors,
// seams::LookupFailures()).
#include <string_view>

namespace ds {

class Node;
class Scene;

// scene.FindByPath(path), or nullptr and a reported failure naming `who`.
Node* RequirePath(const Scene& scene, std::string_view path, const char* who);
// node.Find(path) below `node`, the same way.
Node* RequireChild(const Node& node, std::string_view path, const char* who);

}  // namespace ds

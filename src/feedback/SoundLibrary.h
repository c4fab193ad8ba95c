#pragma once
// Sound effects by group name: a group holds one or more clips, and a caller names a clip by the
// group and a variant ("Random" or the clip's index as text).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"

namespace ds {

struct SoundGroup {
  std::string groupID;
  std::vector<ClipPtr> group;
};

class SoundLibrary : public Component {
 public:
  std::vector<SoundGroup> soundGroups;  // set by the scene
  std::unordered_map<std::string, std::vector<ClipPtr>> groupDictionary;

  void OnCreate() override { Build(); }
  // (Re)builds the dictionary from soundGroups; a repeated group name keeps the first.
  void Build();
  // None for an unknown group, an index outside the group or a variant that is not a number.
  ClipPtr GetClipFromName(const std::string& name, const std::string& numberStr);

 private:
  size_t builtFrom_ = static_cast<size_t>(-1);  // the group count the dictionary was built from
};

}  // namespace ds

/*
 * Turns the scene's list of groups into a dictionary and answers lookups from it, logging a
 * warning for a bad variant but not for an unknown group.
 */
#include "feedback/SoundLibrary.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Strings.h"

namespace ds {

void SoundLibrary::Build() {
  groupDictionary.clear();
  for (const SoundGroup& g : soundGroups) {
    if (!groupDictionary.emplace(g.groupID, g.group).second)
      Log::Warn("sound library: the group '", g.groupID, "' is listed twice; the first is kept");
  }
  builtFrom_ = soundGroups.size();
}

ClipPtr SoundLibrary::GetClipFromName(const std::string& name, const std::string& numberStr) {
  // Only the counts are compared, so code that edits a group in place has to call Build itself.
  if (builtFrom_ != soundGroups.size()) Build();  // groups handed over after creation
  auto it = groupDictionary.find(name);
  if (it == groupDictionary.end()) return nullptr;
  const auto& clips = it->second;
  int index = 0;
  if (numberStr == "Random") {
    index = Random::Range(0, static_cast<int>(clips.size()));
  } else {
    if (!ParseInt(numberStr, index)) {
      Log::Warn("sound library: variant '", numberStr, "' of '", name, "' is not a number");
      return nullptr;
    }
  }
  // With 3 clips, "2" is the last valid variant. An empty group ends here too, whatever index was
  // drawn.
  if (index < 0 || index >= static_cast<int>(clips.size())) {
    Log::Warn("sound library: '", name, "' has no variant ", numberStr);
    return nullptr;
  }
  return clips[static_cast<size_t>(index)];
}

}  // namespace ds

/*
 * Fills the level simulation's hooks with functions that capture nothing, so they hold no pointer
 * to a scene and stay usable from one scene to the next.
 */
#include "content/scenes/game/LevelWiring.h"

#include "content/scenes/game/GameLook.h"
#include "feedback/AudioManager.h"
#include "state/LevelHooks.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/PrefStore.h"
#include "player/PlyMount.h"

namespace ds {

void WireLevelHooks() {
  LevelHooks::readRequestRecord = [](int card) {
    const std::string stored = Prefs().GetString(std::string(keys::kRequestRecordPrefix) + std::to_string(card), "");
    // A card with no stored record gives empty text and skips the decoder.
    return stored.empty() ? std::string() : Utility::DecDa(stored);
  };
  LevelHooks::writeRequestRecord = [](int card, const std::string& record) {
    Prefs().SetString(std::string(keys::kRequestRecordPrefix) + std::to_string(card), Utility::EncDa(record));
  };
  LevelHooks::playSound2D = [](const std::string& group, const std::string& variant) {
    AudioManager::Sfx2D(group, variant);
  };
  LevelHooks::darkLighting = SetDarkLighting;
  LevelHooks::areaLightMounted = [] {
    // Looked up at the call, not kept: with no engine, scene or mount the pointer stays null and
    // the answer is false.
    Engine* e = Engine::Current();
    Scene* s = e ? e->ActiveScene() : nullptr;
    PlyMount* mount = s ? s->Find<PlyMount>() : nullptr;
    return mount && mount->itmAreaLight == "1";
  };
}

}  // namespace ds

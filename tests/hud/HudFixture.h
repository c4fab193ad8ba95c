/*
 * Builds the HUD in a test engine and records what it asks of the outside: sounds, banner calls,
 * input state and pad releases. The constructor installs the hooks and the level link, Start
 * builds the scene, and tests then raise spawner events or tap controls and read the nodes back by
 * path. Language, screen size and spawner values that the build should see are set between
 * construction and Start.
 */
#pragma once
// The Game scene's interface on its own: the real HUD content, a soldier with health, and a
// stand-in spawner whose events the tests raise.
#include <functional>
#include <string>
#include <vector>

#include "content/scenes/Scenes.h"
#include "hud/GameUI.h"
#include "state/HudServices.h"
#include "hud/LevelLink.h"
#include "level/LivingEntity.h"
#include "state/MenuState.h"
#include "platform/core/Core.h"
#include "platform/device/Language.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "support/TestEngine.h"

namespace ds::test {

struct StandInSpawner {
  Event<int> onNewWave, clearState, stageClear;
  // One finite wave of 25 unless a test replaces the list.
  std::vector<WaveInfo> waves{WaveInfo{false, 25}};
  int score = 0;
};

class HudFixture {
 public:
  HudFixture() {
    HudServices::playSound2D = [this](const std::string& g, const std::string& v) { sounds.push_back(g + ":" + v); };
    HudServices::showBanner = [this] { banner.push_back("show"); };
    HudServices::hideBanner = [this] { banner.push_back("hide"); };
    HudServices::setInputState = [this](bool on) { inputState = on; };
    HudServices::releasePads = [this](Node&) { ++padReleases; };
    // The link points into this fixture's spawner and its lambdas capture this, so the fixture
    // must stay where it was constructed while the scene lives.
    SetLevelLinkFinder([this](Scene&) {
      LevelLink l;
      l.onNewWave = &spawner.onNewWave;
      l.clearState = &spawner.clearState;
      l.stageClear = &spawner.stageClear;
      l.wave = [this](int n) -> std::optional<WaveInfo> {
        // Waves count from 1: with the default list, 1 reads waves[0], while 0 and 2 give nothing.
        if (n < 1 || n > static_cast<int>(spawner.waves.size())) return std::nullopt;
        return spawner.waves[static_cast<size_t>(n - 1)];
      };
      l.score = [this] { return spawner.score; };
      return l;
    });
    // These settings are shared by the whole process, so each fixture puts them back to known
    // values.
    Language::SetKorean(false);
    Input::SetScreenSize({1280, 720});
    // An empty scene for the menu buttons to land in.
    e.engine->RegisterScene("Menu", 1, [](Scene&) {});
  }
  ~HudFixture() {
    SetLevelLinkFinder(nullptr);
  }

  void Start() {
    e.Start(
        [this](Scene& s) {
          BuildGameHud(s);
          Node& p = s.CreateNode("Player");
          p.tag = "Player";
          player = &p.Add<LivingEntity>();
          // With 10 health, a hit of 5 leaves the health bar at half.
          player->startingHealth = 10;
          if (extraBuild) extraBuild(s);
        },
        "Game", 2);
    e.Frames(1);
    gui = e.scene().Find<GameUI>();
  }

  // Further content built after the HUD (the screen catalogue adds the services and overlays).
  std::function<void(Scene&)> extraBuild;

  Node* At(const std::string& path) { return e.scene().FindByPath(path); }
  Text* TextAt(const std::string& path) {
    Node* n = At(path);
    return n ? n->Get<Text>() : nullptr;
  }
  std::string Str(const std::string& path) {
    Text* t = TextAt(path);
    // A missing node or text gives a readable marker, so a failed comparison names the path
    // instead of crashing.
    return t ? t->text : "<missing " + path + ">";
  }
  bool Shown(const std::string& path) {
    Node* n = At(path);
    // A path that matches no node also reads as not shown.
    return n && n->IsShown();
  }
  // Presses and releases the centre of a control through the touch routing.
  void Tap(const std::string& path) {
    Node* n = At(path);
    // A failed assertion leaves only Tap; the calling test goes on.
    ASSERT_TRUE(n) << path;
    const Vec2 p = e.scene().Find<Canvas>()->ScreenRect(*n).Center();
    Touch t;
    t.position = p;
    t.phase = TouchPhase::Began;
    // Press and release each need their own frame, since SetTouches gives the whole current list.
    // A tap therefore advances the scene by two frames.
    Input::SetTouches({t});
    e.Frames(1);
    t.phase = TouchPhase::Ended;
    Input::SetTouches({t});
    e.Frames(1);
    Input::SetTouches({});
  }
  int Count(const std::string& sound) const {
    int n = 0;
    // Matches the full "group:name" text, such as "Menu:2".
    for (auto& s : sounds) n += s == sound;
    return n;
  }

  TestEngine e;
  StandInSpawner spawner;
  // Both pointers stay null until Start has run.
  LivingEntity* player = nullptr;
  GameUI* gui = nullptr;
  std::vector<std::string> sounds, banner;
  bool inputState = true;
  int padReleases = 0;
};

}  // namespace ds::test

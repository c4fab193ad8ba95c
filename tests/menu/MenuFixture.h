#pragma once
// The real Menu scene, headless, on an in-memory profile, with the device clock set by hand and
// a Game scene that builds nothing (so a started play can be seen without running a level).
#include <string>

#include "content/scenes/Scenes.h"
#include "feedback/Notice.h"
#include "menu/CountChance.h"
#include "menu/DailyReward.h"
#include "menu/MenuManager.h"
#include "state/MenuState.h"
#include "persistence/HanConvCode.h"
#include "persistence/StoredKeys.h"
#include "persistence/Utility.h"
#include "platform/core/Core.h"
#include "platform/device/Clock.h"
#include "platform/device/Language.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "support/TestEngine.h"

namespace ds::test {

class MenuFixture {
 public:
  MenuFixture() {
    Language::SetKorean(false);
    Input::SetScreenSize({1280, 720});
    DeviceClock::Set({2026, 3, 14, 12, 0, 0});
    // The daily gold must not depend on whatever listens on this machine: a port nobody serves.
    DailyReward::dateEndpoint = "http://127.0.0.1:9/date";
    DeviceClock::Attach(*e.engine);
    e.engine->RegisterScene("Game", 2, [](Scene& s) { s.CreateNode("GameStandIn"); });
  }

  void Start() {
    e.Start(BuildMenuScene, "Menu", 1);
    e.Frames(10);  // past the delayed pocket load
  }
  // A profile that has been through its first run: the marker, the starting values, no money.
  void Returning() {
    e.store.SetString(keys::kFirstRunDone, Utility::EncDa("1"));
    for (const char* key : {keys::kPlayerLevel, keys::kVibrationOn, keys::kShakeOn}) e.store.SetInt(key, 1);
    e.store.SetInt(keys::kLevelExp, 0);
    e.store.SetInt(keys::kNextLevelExp, 20);
    e.store.SetInt(std::string(keys::kStageProgressPrefix) + "1", 1);
    e.store.SetInt(keys::kAllStagesNoticeShown, 0);
    e.store.SetInt(keys::kPetEnergy, 3600);
    for (const char* key : {keys::kCoinBalance, keys::kGoldBalance})
      e.store.SetString(key, HanConvCode::Encode(CurrentCodecSettings().digits, "0"));
  }
  MenuManager& menu() { return *e.scene().Find<MenuManager>(); }
  Node* Path(const std::string& p) { return e.scene().FindByPath(p); }
  std::string Text(const std::string& p) {
    Node* n = Path(p);
    auto* t = n ? n->Get<ds::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  std::string NoticeText() { return Text("Canvas/Notice/Text"); }
  bool NoticeShown() { return Path("Canvas/Notice")->IsShown(); }

  // A press and release at the centre of a node's rectangle, as a finger would.
  bool Tap(const std::string& p) {
    Node* n = Path(p);
    if (!n || !n->IsShown()) return false;
    Canvas* c = e.scene().Find<Canvas>();
    c->Layout();
    const Vec2 at = c->ScreenRect(*n).Center();
    Input::SetTouches({Touch{0, at, Vec2(0), TouchPhase::Began}});
    e.Frames(1);
    Input::SetTouches({Touch{0, at, Vec2(0), TouchPhase::Ended}});
    e.Frames(1);
    Input::SetTouches({});
    e.Frames(1);
    return true;
  }
  void Back() {
    Input::SetBack(true, true);
    e.Frames(1);
    Input::SetBack(false, false);
    e.Frames(1);
  }

  TestEngine e;
};

}  // namespace ds::test

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "HudFixture.h"
#include "feedback/Notice.h"
#include "platform/input/GamepadFlag.h"
#include "platform/ui/Controls.h"
#include "support/UnsetRefs.h"

namespace ds {
namespace {

using test::HudFixture;

TEST(HudFormat, ClockAndThousands) {
  struct {
    float seconds;
    const char* text;
  } clocks[] = {{0, "00:00:00"}, {3725.5f, "01:02:05"}, {59.5f, "00:00:59"}, {61, "00:01:00"}, {360000, "100:00:00"}};
  for (auto& c : clocks) EXPECT_EQ(FormatClock(c.seconds), c.text) << c.seconds;
  struct {
    long long v;
    const char* text;
  } numbers[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {12345, "12,345"}, {99999999, "99,999,999"}, {-1234, "-1,234"}};
  for (auto& n : numbers) EXPECT_EQ(FormatThousands(n.v), n.text);
}

TEST(Hud, ScoreHealthAndClockEveryStep) {
  HudFixture f;
  f.spawner.score = 12345;
  f.Start();
  f.e.Seconds(2.1);
  EXPECT_EQ(f.Str("Canvas/Score"), "Score : 12345");  // no separators here
  EXPECT_EQ(f.Str("Canvas/SurvivalTime"), "00:00:02");
  // Outside survival the clock sits where the time slot is.
  EXPECT_FLOAT_EQ(f.At("Canvas/SurvivalTime")->localPosition.x, f.At("Canvas/TimeSlot")->localPosition.x);
  EXPECT_FALSE(f.Shown("Canvas/GameOverUI/Results/SurvivalTime"));
  Node* bar = f.At("Canvas/HealthBar/Bar");
  EXPECT_FLOAT_EQ(bar->localScale.x, 1.f);
  const float full = f.player->health;
  f.player->health = full * 2.5f;  // healed past full: the bar stays inside its frame
  f.e.Frames(2);
  EXPECT_FLOAT_EQ(bar->localScale.x, 1.f);
  f.player->health = full;
  f.player->TakeDamage(5);
  f.e.Frames(2);
  EXPECT_FLOAT_EQ(bar->localScale.x, 0.5f);
  f.player->TakeDamage(20);  // an overkill: the bar empties, it does not flip
  f.e.Frames(2);
  EXPECT_FLOAT_EQ(bar->localScale.x, 0.f);
  // Once the soldier's node is gone the bar reads 0.
  f.e.scene().Remove(&f.player->node());
  f.e.Frames(2);
  EXPECT_FLOAT_EQ(bar->localScale.x, 0.f);
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);
}

TEST(Hud, FadesInAndHidesTheBannerAdAfterASecond) {
  HudFixture f;
  f.Start();
  EXPECT_TRUE(f.Shown("Canvas/FadePlan"));
  f.e.Seconds(0.6);
  EXPECT_FALSE(f.Shown("Canvas/FadePlan"));
  EXPECT_TRUE(f.banner.empty());
  f.e.Seconds(0.5);
  EXPECT_EQ(f.banner, std::vector<std::string>{"hide"});
  EXPECT_EQ(MenuState::nowScene, 2);
}

struct BannerCase {
  bool request, infinite;
  int count;
  const char* title;
  const char* countText;
};

TEST(Hud, WaveBannerTextsAndSlide) {
  const BannerCase cases[] = {
      {false, false, 12345, "- Warehouse -", "Zombies : 12,345"},
      {false, false, 99999999, "- Warehouse -", "Zombies : 99,999,999"},  // survival's count
      {true, false, 40, "- Request : Remove all zombies -", "Zombies : 40"},
      {false, true, 5, "- Warehouse -", "Zombies : Inifinite"},
  };
  for (const auto& c : cases) {
    HudFixture f;
    MenuState::requestMode = c.request;
    f.spawner.waves = {WaveInfo{c.infinite, c.count}};
    f.Start();
    f.spawner.onNewWave.Raise(1);
    EXPECT_EQ(f.Str("Canvas/BannerWindow/NewWaveBanner/Title"), c.title);
    EXPECT_EQ(f.Str("Canvas/BannerWindow/NewWaveBanner/Count"), c.countText);
    auto y = [&] { return f.At("Canvas/BannerWindow/NewWaveBanner")->localPosition.y; };
    EXPECT_FLOAT_EQ(y(), -120.f);
    f.e.Seconds(1.0);  // 0.5 s wait, 0.4 s slide
    EXPECT_FLOAT_EQ(y(), -250.f);
    f.e.Seconds(1.5);  // held about two seconds
    EXPECT_FLOAT_EQ(y(), -250.f);
    f.e.Seconds(1.0);  // and back up
    EXPECT_FLOAT_EQ(y(), -120.f);
  }
}

TEST(Hud, KoreanTextsFollowTheLanguageFlag) {
  HudFixture f;
  Language::SetKorean(true);
  f.Start();
  f.spawner.onNewWave.Raise(1);
  EXPECT_EQ(f.Str("Canvas/BannerWindow/NewWaveBanner/Title"), "- 창고침투 -");
  f.pause->GamePause(0);
  EXPECT_EQ(f.Str("Canvas/MessageWin/Info"), "일시정지");
}

TEST(Hud, OneDamageFlashAtATime) {
  HudFixture f;
  f.Start();
  Node* health = f.At("Canvas/HealthBar");
  const Vec3 rest = health->localPosition;
  Image* flash = f.At("Canvas/DamageEffect")->Get<Image>();
  f.At("Canvas")->Send("HitDamage");  // a blast's message
  f.e.Frames(1);
  EXPECT_FALSE(f.gui->damageState);
  EXPECT_GT(flash->color.a, 0.5f);
  f.e.Seconds(0.1);
  f.gui->HitDamage();  // ignored: the first flash still runs
  f.e.Seconds(0.18);
  EXPECT_TRUE(f.gui->damageState);
  EXPECT_FLOAT_EQ(flash->color.a, 0.f);
  EXPECT_EQ(health->localPosition, rest);
}

TEST(Hud, PauseStopsTheGameAfterSixTenthsAndResumes) {
  HudFixture f;
  f.Start();
  f.e.Seconds(1);
  f.Tap("Canvas/Button Pause");
  EXPECT_TRUE(f.Shown("Canvas/PauseUI"));
  EXPECT_TRUE(f.Shown("Canvas/MessageWin"));
  EXPECT_EQ(f.Str("Canvas/MessageWin/Info"), "Game Paused");
  EXPECT_EQ(f.Str("Canvas/MessageWin/Item"), "Do you really want to stop?");
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 1.f);
  f.e.Seconds(0.5);
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 1.f);
  f.e.Seconds(0.15);
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 0.f);
  const float frozen = f.gui->playTime;
  f.e.Seconds(1);
  EXPECT_FLOAT_EQ(f.gui->playTime, frozen);
  f.Tap("Canvas/PauseUI/Button Resume");  // buttons work while time stands still
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 1.f);
  EXPECT_FALSE(f.Shown("Canvas/PauseUI"));
  f.e.Frames(1);
  EXPECT_FALSE(f.Shown("Canvas/MessageWin"));
  EXPECT_EQ(f.Count("Menu:2"), 1);
  EXPECT_EQ(f.Count("Menu:1"), 1);
  EXPECT_EQ(f.banner.back(), "show");  // shown with the pause window
  f.e.Seconds(0.2);
  EXPECT_EQ(f.banner.back(), "hide");
}

// Keys and a gamepad reach the windows' buttons through the focus; covered controls are skipped.
TEST(Hud, FocusWalksThePauseWindowAndTheEndScreen) {
  HudFixture f;
  f.Start();
  f.e.Seconds(0.6);
  Canvas* canvas = f.e.scene().Find<Canvas>();
  f.pause->GamePause(0);
  f.e.Seconds(0.7);  // stopped now
  ASSERT_TRUE(ui::MoveFocus(f.e.scene(), {1, 0}));
  EXPECT_EQ(canvas->focused(), f.At("Canvas/PauseUI/Button Resume"));  // the first reachable one
  ui::MoveFocus(f.e.scene(), {1, 0});
  EXPECT_EQ(canvas->focused(), f.At("Canvas/PauseUI/Button Quit"));
  ui::MoveFocus(f.e.scene(), {-1, 0});
  ASSERT_TRUE(ui::SubmitFocus(f.e.scene()));  // Resume
  EXPECT_FALSE(f.Shown("Canvas/PauseUI"));
  // In play the pause button and the item buttons are reachable; after a clear only the end screen's.
  f.spawner.stageClear.Raise(1);
  f.e.Seconds(1.2);
  std::vector<std::string> names;
  for (Node* n : canvas->ReachableControls()) names.push_back(n->name);
  EXPECT_EQ(names, (std::vector<std::string>{"Button Retry", "Button Menu"}));
  EXPECT_FALSE(ui::PressButton(f.e.scene(), "Canvas/Button Pause"));  // under the dimmed plane
  EXPECT_TRUE(ui::PressButton(f.e.scene(), "Canvas/GameOverUI/Button Menu"));
  f.e.Frames(1);
  EXPECT_EQ(f.e.scene().name(), "Menu");
}

TEST(Hud, ResumingBeforeTheStopStillStopsTheGame) {
  HudFixture f;
  f.Start();
  f.pause->GamePause(0);
  f.e.Seconds(0.3);
  f.pause->GamePause(2);
  EXPECT_FALSE(f.Shown("Canvas/PauseUI"));
  f.e.Seconds(0.4);
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 0.f);  // the pending stop still lands
  f.pause->GamePause(2);                                  // what the back key does next
  EXPECT_FLOAT_EQ(f.e.engine->time().timeScale, 1.f);
}

TEST(Hud, PadsShowOnlyForTouchAndStayDownAfterTheEnd) {
  HudFixture f;
  f.Start();
  EXPECT_TRUE(f.Shown("Canvas/Pads/Move"));
  for (auto device : {Input::Device::Gamepad, Input::Device::MouseKeyboard}) {
    Input::SetActiveDevice(device);
    f.e.Frames(1);
    EXPECT_FALSE(f.Shown("Canvas/Pads/Move"));
    EXPECT_FALSE(f.Shown("Canvas/Pads/Aim"));
  }
  Input::SetActiveDevice(Input::Device::Touch);
  f.e.Frames(1);
  EXPECT_TRUE(f.Shown("Canvas/Pads/Aim"));
  f.spawner.stageClear.Raise(1);
  f.e.Frames(2);
  EXPECT_FALSE(f.Shown("Canvas/Pads/Aim"));
}

TEST(Notice, SecondNoticeReplacesTheTextAndTheFirstTimerStillCloses) {
  HudFixture f;
  f.Start();
  Node* panel = f.At("Canvas/ItemNotice");
  Notice* n = panel->Get<Notice>();
  panel->Show();
  n->ShowNotice(40, "first", 1, 1);
  EXPECT_TRUE(f.Shown("Canvas/ItemNotice/Image"));
  f.e.Seconds(0.5);
  n->ShowNotice(50, "second", 0, 3);
  EXPECT_EQ(f.Str("Canvas/ItemNotice/Text"), "second");
  EXPECT_EQ(f.TextAt("Canvas/ItemNotice/Text")->fontSize, 50);
  EXPECT_FALSE(f.Shown("Canvas/ItemNotice/Image"));  // number 0 hides the picture
  f.e.Seconds(0.6);  // the first timer is up: closing clip, then hidden 0.2 s later
  EXPECT_TRUE(f.Shown("Canvas/ItemNotice"));
  f.e.Seconds(0.25);
  EXPECT_FALSE(f.Shown("Canvas/ItemNotice"));
  // Reopened, the panel is back at full size after its closing clip.
  panel->Show();
  EXPECT_FLOAT_EQ(panel->localScale.y, 1.f);
}

TEST(Hud, DumpListsTheNamedTextNodes) {
  HudFixture f;
  f.Start();
  std::ostringstream out;
  ui::DumpTexts(f.e.scene(), out);
  const std::string s = out.str();
  for (const char* line : {"Canvas/HealthBar/PlayerEng_Text\t1\t100\n", "Canvas/Score\t1\tScore : 0\n",
                           "Canvas/GunState/Ammo\t1\t0\n", "Canvas/GameOverUI/Results/Coins\t0\t\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
}

// Every control a finger uses is at least 48 px and inside the screen, and the in-play controls do
// not overlap (the grenade and kit buttons stay off the aim pad's square), on desktop windows of
// 16:9, 4:3 and square shape and on 19.5:9 phones.
TEST(HudLayout, TouchTargetsAreLargeEnoughAndApart) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(1920, 1080), Vec2(1024, 768), Vec2(1000, 1000), Vec2(2340, 1080),
                      Vec2(1560, 720)}) {
    HudFixture f;
    Input::SetScreenSize(screen);
    f.Start();
    // A soldier with grenades and kits in stock shows both buttons.
    f.At("Canvas/GrenadeButton")->Show();
    f.At("Canvas/MedicalButton")->Show();
    Canvas* canvas = f.e.scene().Find<Canvas>();
    std::vector<std::pair<std::string, UiRect>> inPlay;
    f.At("Canvas")->ForEachDescendant([&](Node& n) {
      const bool control = n.Get<Button>() || n.Get<PointerTarget>();
      if (!control) return;
      const UiRect r = canvas->ScreenRect(n);
      EXPECT_GE(r.Size().x, 48.f) << ui::PathOf(n);
      EXPECT_GE(r.Size().y, 48.f) << ui::PathOf(n);
      EXPECT_GE(r.min.x, 0.f) << ui::PathOf(n);
      EXPECT_GE(r.min.y, 0.f) << ui::PathOf(n);
      EXPECT_LE(r.max.x, screen.x) << ui::PathOf(n);
      EXPECT_LE(r.max.y, screen.y) << ui::PathOf(n);
      if (n.IsShown()) inPlay.emplace_back(ui::PathOf(n), r);
    });
    EXPECT_GE(inPlay.size(), 5u);
    for (const char* item : {"Canvas/GrenadeButton", "Canvas/MedicalButton"}) {
      const Vec2 units = canvas->ScreenRect(*f.At(item)).Size() / canvas->scaleFactor();
      EXPECT_GE(std::min(units.x, units.y), 80.f) << item << " at " << screen.x << "x" << screen.y;
    }
    for (size_t i = 0; i < inPlay.size(); ++i)
      for (size_t j = i + 1; j < inPlay.size(); ++j) {
        const UiRect& a = inPlay[i].second;
        const UiRect& b = inPlay[j].second;
        const bool overlap = a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        EXPECT_FALSE(overlap) << inPlay[i].first << " / " << inPlay[j].first << " at " << screen.x << "x" << screen.y;
      }
  }
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

// The shop's 3D model steps aside while a notice is up in the Menu scene, and comes back after.
class ItemModel : public Component {
 public:
  std::vector<int> calls;
  void OnCreate() override {
    RegisterOp("ShowItem3D", [this](const Arg& a) { calls.push_back(std::get<int>(a)); });
  }
};

TEST(Notice, InTheMenuSceneTheShopModelHidesWhileItShows) {
  test::TestEngine e;
  MenuState::nowScene = 1;
  Notice* notice = nullptr;
  ItemModel* model = nullptr;
  e.Start([&](Scene& s) {
    Node& canvas = ui::MakeCanvas(s);
    Node& panel = ui::MakeRect(s, canvas, "Notice", {});
    notice = &panel.Add<Notice>();
    notice->noticeText = &ui::MakeRect(s, panel, "Text", {}).Add<Text>();
    model = &s.CreateNode("Item3D").Add<ItemModel>();
    notice->item3D = &model->node();
  }, "Menu", 1);
  notice->ShowNotice(40, "Not enough coins", 0, 1);
  EXPECT_EQ(model->calls, std::vector<int>{0});
  e.Seconds(1.3);
  EXPECT_FALSE(notice->node().IsShownSelf());
  EXPECT_EQ(model->calls, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace ds

namespace ds {
namespace {

class SoldierOps : public Component {
 public:
  std::vector<std::string> calls;
  void OnCreate() override {
    RegisterOp("Grenade", [this] { calls.push_back("Grenade"); });
    RegisterOp("Medical", [this] { calls.push_back("Medical"); });
  }
};

TEST(HudLayout, PadsSitOnTheControllersSquaresAndItemButtonsReachTheSoldier) {
  for (Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080)}) {
    test::HudFixture f;
    Input::SetScreenSize(screen);
    f.Start();
    SoldierOps& ops = f.player->node().Add<SoldierOps>();
    f.e.Seconds(0.6);  // the fade-in plane is gone
    Canvas* canvas = f.e.scene().Find<Canvas>();
    const float side = 0.42f * screen.y, margin = 0.05f * screen.y;
    const UiRect move = canvas->ScreenRect(*f.At("Canvas/Pads/Move"));
    const UiRect aim = canvas->ScreenRect(*f.At("Canvas/Pads/Aim"));
    EXPECT_NEAR(move.min.x, margin, 0.5f);
    EXPECT_NEAR(move.max.y, margin + side, 0.5f);
    EXPECT_NEAR(aim.max.x, screen.x - margin, 0.5f);
    EXPECT_NEAR(aim.Size().x, side, 0.5f);
    f.At("Canvas/GrenadeButton")->Show();  // as with grenades and kits in stock
    f.At("Canvas/MedicalButton")->Show();
    f.e.Frames(1);
    f.Tap("Canvas/GrenadeButton");
    f.Tap("Canvas/MedicalButton");
    EXPECT_EQ(ops.calls, (std::vector<std::string>{"Grenade", "Medical"}));
  }
}

// The pause window, the level end and the item box reach one another through references the
// build step sets: one left unset is a reported wiring fault, never a quiet no-op.
TEST(HudParts, AnUnsetReferenceIsReportedWhenUsed) {
  test::ExpectEachUnsetRefReported<HudFixture>({
      {"PauseWindow: no GameUI set",
       [](HudFixture& f) {
         f.pause->hud.Reset();
         f.pause->GamePause(0);
       }},
      {"LevelEnd: no item box set",
       [](HudFixture& f) {
         f.levelEnd->itemBox.Reset();
         f.levelEnd->EndScreenBack();
       }},
      {"ItemBoxPanel: no message window set",
       [](HudFixture& f) {
         f.itemBox->pauseMessage.Reset();
         f.itemBox->ItemBox(3);
       }},
  });
}

}  // namespace
}  // namespace ds

// The program's own Game scene and the whole journey through it, played through the window's
// input path: mouse clicks on what is shown, Escape and Enter, fingers, the behind view's mouse.
#include "GameFixture.h"
#include "content/ui/UiArt.h"
#include "menu/CountChance.h"
#include "menu/MenuManager.h"
#include "persistence/StoredKeys.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/Input.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Canvas.h"
#include "state/MenuState.h"

namespace ds {
namespace {

struct Level : test::GameTest {
  Node* Soldier() { return scene().FindTagged("Player"); }
  float TimeScale() { return engine().time().timeScale; }
  std::string Ammo() { return TextAt("Canvas/GunState/Ammo"); }
  std::string Title() {
    Node* n = Path("Canvas/GameOverUI/Title");
    return n && n->Get<Image>() ? n->Get<Image>()->sprite : "";
  }
  bool UntilEndScreen(double seconds) {
    return Until([&] { return SceneName() == "Game" && Shown("Canvas/GameOverUI"); }, seconds);
  }
  // A point of the play field well away from the soldier and every button: up and to the right.
  Vec2 Field() { return {900, 520}; }
};

TEST_F(Level, JourneyIntroMenuStageOneClearedRetryAndMenuByMouse) {
  ASSERT_TRUE(Start({"--autoplay"}));
  ASSERT_TRUE(Press("Start"));
  ASSERT_TRUE(UntilScene("Menu"));
  Frames(15);
  const int coins = MenuManager::instance->Coins();
  ASSERT_TRUE(Press("Stage"));
  ASSERT_TRUE(Press("1"));
  ASSERT_TRUE(Press("Play"));
  ASSERT_TRUE(UntilScene("Game"));

  // The bot clears the level; the end screen's Retry starts it again.
  ASSERT_TRUE(UntilEndScreen(180));
  EXPECT_EQ(Title(), art::kTitleStageClear);
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  const Scene* first = &scene();
  if (Shown("Canvas/ItemBox")) {
    ASSERT_TRUE(Press("Close", 20));
  }
  ASSERT_TRUE(Press("Retry"));
  Frames(3);
  EXPECT_NE(&scene(), first);
  EXPECT_EQ(SceneName(), "Game");
  EXPECT_FALSE(Shown("Canvas/GameOverUI"));

  // Cleared again, and back to the menu by its button: the coins are paid, level 2 opens, no key
  // is spent.
  ASSERT_TRUE(UntilEndScreen(180));
  const int collected = MenuState::addzhdls;
  // The reward code pays its amount plus the coins picked up; a clear with no coins keeps the
  // code the first clear left ("c:1" or nothing).
  const int code = MenuState::tempCG.rfind("c:", 0) == 0 ? std::stoi(MenuState::tempCG.substr(2)) : 0;
  if (Shown("Canvas/ItemBox")) {
    ASSERT_TRUE(Press("Close", 20));
  }
  ASSERT_TRUE(Press("Menu"));
  ASSERT_TRUE(UntilScene("Menu"));
  Frames(15);
  EXPECT_EQ(MenuManager::instance->Coins(), coins + (code > 0 ? code + collected : 0));
  EXPECT_EQ(Prefs().GetInt(std::string(keys::kStageProgressPrefix) + "1"), 2);
  EXPECT_EQ(CountChance::countMin, 7);
  EXPECT_TRUE(Shown("Canvas/3_Main_Play"));  // back at the stage panel
  EXPECT_EQ(TextAt("Canvas/3_Main_Play/Levels/Button Lv1/Text"), "2");
  ASSERT_TRUE(Press("2"));
  EXPECT_EQ(MenuState::selectLv, 1);
  EXPECT_GT(Prefs().GetInt(keys::kScoreTotal), 0);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, ADeathsEndScreenTakesEnterForRetryAndEscapeForTheMenuNeverThePause) {
  ASSERT_TRUE(Start({"--game", "stage:1:1"}));
  ASSERT_TRUE(UntilEndScreen(240));  // nobody at the pads
  EXPECT_EQ(Title(), art::kTitleGameOver);
  Key("Enter");
  EXPECT_EQ(SceneName(), "Game");
  EXPECT_FALSE(Shown("Canvas/GameOverUI")) << "Enter is the end screen's Retry";

  ASSERT_TRUE(UntilEndScreen(240));
  Key("Escape", 1);
  EXPECT_FALSE(Shown("Canvas/PauseUI")) << "no pause window over the end screen";
  ASSERT_TRUE(UntilScene("Menu", 2));
  Frames(15);
  EXPECT_EQ(CountChance::countMin, 6);  // a lost level spends its key
  EXPECT_EQ(Prefs().GetInt(std::string(keys::kStageProgressPrefix) + "1"), 1);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, PauseResumeAndQuitByMouseKeysAndTouchNeverFire) {
  ASSERT_TRUE(Start({"--game", "stage:1:1"}));
  Seconds(1);
  const std::string ammo = Ammo();

  // The mouse on the pause button pauses and does not fire.
  ASSERT_TRUE(PressPath("Canvas/Button Pause"));
  EXPECT_TRUE(Shown("Canvas/PauseUI"));
  Seconds(0.7);
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_EQ(Ammo(), ammo);
  ASSERT_TRUE(Press("Resume"));
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(Ammo(), ammo);

  // Escape pauses, Escape resumes; Enter presses the pause window's first button, Resume.
  Key("Escape");
  EXPECT_TRUE(Shown("Canvas/PauseUI"));
  Seconds(0.7);
  Key("Escape");
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  EXPECT_EQ(TimeScale(), 1);
  Seconds(0.5);
  Key("Escape");
  Seconds(0.7);
  Key("Enter");
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  EXPECT_EQ(TimeScale(), 1);

  // The gamepad: B is the back key, A presses the focused button.
  Key("PadB");
  EXPECT_TRUE(Shown("Canvas/PauseUI"));
  Seconds(0.7);
  Key("PadB");
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  Seconds(0.5);
  Key("PadB");
  Seconds(0.7);
  Key("PadA");
  EXPECT_FALSE(Shown("Canvas/PauseUI"));
  EXPECT_EQ(TimeScale(), 1);

  // A finger presses the buttons too, and brings the pads back on screen.
  EXPECT_FALSE(Shown("Canvas/Pads/Move"));  // hidden for mouse and keyboard
  ASSERT_TRUE(TapPath("Canvas/Button Pause"));
  EXPECT_TRUE(Shown("Canvas/PauseUI"));
  EXPECT_TRUE(Shown("Canvas/Pads/Move"));
  Seconds(0.7);
  ASSERT_TRUE(Tap("Resume"));
  EXPECT_FALSE(Shown("Canvas/PauseUI"));

  // Quit by mouse: the menu, and the forfeited level spends its key.
  ASSERT_TRUE(PressPath("Canvas/Button Pause"));
  ASSERT_TRUE(Press("Quit"));
  ASSERT_TRUE(UntilScene("Menu", 2));
  Frames(15);
  EXPECT_EQ(CountChance::countMin, 6);
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, TheMouseShootsAnywhereButOnButtonsTheCornersIncludedAndNeverWalks) {
  ASSERT_TRUE(Start({"--game", "stage:1:1"}));
  Seconds(1.5);
  EXPECT_EQ(Input::ActiveDevice(), Input::Device::MouseKeyboard);  // a desktop starts there
  EXPECT_FALSE(Shown("Canvas/Pads/Move"));
  EXPECT_FALSE(Shown("Canvas/Pads/Aim"));
  const Vec2 screen = Input::ScreenSize();
  for (Vec2 at : {Field(), Vec2(60, 60), Vec2(screen.x - 60, 60)}) {  // the field; both bottom corners
    const Vec3 before = Soldier()->Position();
    const int ammo = std::stoi(Ammo());
    input->MouseDown(at);
    Seconds(0.5);
    input->MouseUp(at);
    Frames(3);
    EXPECT_LT(std::stoi(Ammo()), ammo) << at.x << "," << at.y << ": fires";
    EXPECT_LT(glm::length(Soldier()->Position() - before), 0.05f) << at.x << "," << at.y << ": does not walk";
    Seconds(2.5);  // a reload, if it came to that
  }
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, GrenadeAndKitButtonsThrowAndHealFromStock) {
  WithProfile([](PrefStore& p) {
    p.SetInt(keys::kGrenadeStock, 3);
    p.SetInt(keys::kMedicalKitStock, 3);
  });
  ASSERT_TRUE(Start({"--game", "stage:1:1"}));
  Seconds(1);
  ASSERT_TRUE(Shown("Canvas/GrenadeButton"));
  ASSERT_TRUE(Shown("Canvas/MedicalButton"));
  const std::string ammo = Ammo();
  EXPECT_EQ(TextAt("Canvas/GrenadeButton/Count"), "2");
  ASSERT_TRUE(PressPath("Canvas/GrenadeButton"));
  EXPECT_EQ(TextAt("Canvas/GrenadeButton/Count"), "1");
  EXPECT_EQ(Prefs().GetInt(keys::kGrenadeStock), 2);
  EXPECT_EQ(TextAt("Canvas/MedicalButton/Count"), "2");
  ASSERT_TRUE(PressPath("Canvas/MedicalButton"));
  EXPECT_EQ(TextAt("Canvas/MedicalButton/Count"), "1");
  EXPECT_EQ(Prefs().GetInt(keys::kMedicalKitStock), 2);
  EXPECT_EQ(Ammo(), ammo);  // neither press fired the gun
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, TheHiddenItemBoxByMouse) {
  ASSERT_TRUE(Start({"--game", "stage:1:1", "--autoplay"}));
  ASSERT_TRUE(UntilEndScreen(180));
  // The box comes with a quarter of the clears; here it is opened as the clear's roll would.
  if (!Shown("Canvas/ItemBox")) {
    Path("Canvas")->Send("ItemBox", Arg(0));
    ASSERT_TRUE(Until([&] { return Shown("Canvas/ItemBox"); }, 5));
  }
  ASSERT_TRUE(Until([&] { return Shown("Canvas/ItemBox/Boxes"); }, 5));
  ASSERT_TRUE(PressPath("Canvas/ItemBox/Boxes/Box 2"));
  EXPECT_TRUE(Until([&] { return Shown("Canvas/ItemNotice") || Shown("Canvas/ItemBox/Again"); }, 3));
  ASSERT_TRUE(Until([&] { return Shown("Canvas/ItemBox/Again"); }, 5));
  // Escape closes the box first, then leaves the end screen for the menu.
  Key("Escape");
  EXPECT_FALSE(Shown("Canvas/ItemBox"));
  EXPECT_EQ(SceneName(), "Game");
  Frames(30);
  Key("Escape");
  EXPECT_TRUE(UntilScene("Menu", 2));
  EXPECT_EQ(engine().ErrorCount(), 0);
}

TEST_F(Level, TheBehindViewAimsAtTheMouseAndHoldsItWithoutSpinning) {
  ASSERT_TRUE(Start({"--game", "stage:1:1", "--view", "1"}));
  Seconds(1.5);
  Node* soldier = Soldier();
  ASSERT_NE(soldier, nullptr);
  const Vec3 ahead = soldier->Forward();
  // The pointer held to the soldier's right, level with him on screen: a quarter turn right.
  const Vec2 at(Input::ScreenSize().x - 150, Input::ScreenSize().y * 0.55f);
  input->MouseDown(at);
  Seconds(1);
  const Vec3 turned = soldier->Forward();
  Seconds(1);
  const Vec3 later = soldier->Forward();
  input->MouseUp(at);
  Frames(3);
  EXPECT_GT(glm::dot(turned, later), 0.995f) << "still turning while the mouse is held still";
  const float cross = ahead.z * turned.x - ahead.x * turned.z;
  EXPECT_GT(cross, 0.5f) << "turned to the right";
  EXPECT_EQ(engine().ErrorCount(), 0);
}

}  // namespace
}  // namespace ds

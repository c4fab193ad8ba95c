/*
 * Builds lists of named entries, each holding a function that makes a fresh rig, sets the screen
 * size, starts a scene and drives it to one state. The caller passes the language and size and
 * gets back two things: the rig, type-erased in a shared pointer, and a scene pointer taken from
 * it, so the rig has to be kept for as long as the scene is used. Saved data is prepared before
 * the scene starts and buttons are pressed after it. Making a list opens nothing; the work happens
 * when an entry's open is called. A refused press ends the entry with false.
 */
#pragma once
// Every screen a player can meet, each opened the way the program gets there: the real Menu scene
// (built by the program's three steps) worked through its buttons, and the Game scene's interface
// driven through its level events. Both the layout audit and the screenshot writer walk this list.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/menu/progression/ProgressionPanels.h"
#include "content/scenes/Scenes.h"
#include "content/ui/ServiceControls.h"
#include "content/ui/ServiceOverlayContent.h"
#include "hud/HudFixture.h"
#include "feedback/Notice.h"
#include "menu/CountChance.h"
#include "menu/DailyReward.h"
#include "menu/ItemManager.h"
#include "menu/MenuFixture.h"
#include "menu/MenuManager.h"
#include "state/MenuState.h"
#include "menu/StageManager.h"
#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "persistence/Utility.h"
#include "platform/device/Language.h"
#include "platform/sdk/Ads.h"
#include "platform/sdk/GameServicesClient.h"
#include "platform/sdk/Sdk.h"
#include "platform/sdk/Share.h"
#include "platform/sdk/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Sprites.h"
#include "services/GeneralShare.h"
#include "services/PurchaseController.h"

namespace ds::test {

// The Menu scene as the program builds it, on a returning player's profile.
struct MenuRig : MenuFixture {
  // Fills the store before any scene exists. A prepare step may then overwrite or wipe it, and
  // Launch builds the menu on what is left.
  explicit MenuRig(bool korean) {
    sdk::InstallSdk(*e.engine);  // the service stand-ins answer, as in the program
    Language::SetKorean(korean);
    Returning();
    Coins(123456);
    e.store.SetString(keys::kGoldBalance, HanConvCode::Encode(CurrentCodecSettings().digits, "42"));
  }
  void Coins(int n) {
    // The balance is stored as encoded text: the number becomes decimal digits first, then goes
    // through the codec with the current settings, in the same form as the gold balance.
    e.store.SetString(keys::kCoinBalance, HanConvCode::Encode(CurrentCodecSettings().digits, std::to_string(n)));
  }
  // The key is the prefix followed by the stage number, so Progress(4, 9) stores 9 under the key
  // ending in 4.
  void Progress(int stage, int level) { e.store.SetInt(std::string(keys::kStageProgressPrefix) + std::to_string(stage), level); }
  // Call this once the store is ready, since values written later are not there while the menu is
  // being built. The ten frames let the scene start up before the first press.
  void Launch() {
    e.engine->RegisterScene("Menu", 1,
                            std::vector<SceneStep>{BuildMenuScene, progression::FillProgressionPanels,
                                                   content::AddMenuServices, content::AddServiceOverlays});
    e.engine->StartScene("Menu");
    e.Frames(10);
  }
  // Presses a button as a player can: only a reachable one.
  bool Press(const std::string& path, int frames = 3) {
    // A refused press returns at once without running frames, so presses chained with && stop at
    // the first one that fails.
    if (!ui::PressButton(e.scene(), path)) return false;
    e.Frames(frames);
    return true;
  }
  template <class T>
  T& Get() {
    // Precondition: the scene holds a T, because the result of Find is dereferenced directly. Call
    // it only after Launch.
    return *e.scene().Find<T>();
  }
  Scene& scene() { return e.scene(); }
};

// The Game scene's interface with a stand-in level.
struct HudRig : HudFixture {
  // Sets extraBuild here, ahead of the Start call in HudScreens, so that the services and their
  // overlays can be built along with the scene.
  explicit HudRig(bool korean) {
    Language::SetKorean(korean);
    sdk::InstallSdk(*e.engine);
    extraBuild = [](Scene& s) {
      content::AddGameServices(s);
      content::AddServiceOverlays(s);
    };
  }
  Scene& scene() { return e.scene(); }
};

// One entry of the catalogue. Read the scene only after open returns true: when a menu's prepare
// step fails, the rig is already set but the scene pointer has not been touched.
struct Screen {
  std::string name;
  // Builds the scene (in a rig it keeps) and opens the screen; false when a step failed.
  std::function<bool(bool korean, Vec2 screen, std::shared_ptr<void>& rig, Scene*& scene)> open;
};

// Each entry makes its own MenuRig, so saved data from one screen does not carry over to the next
// through the rig. Entries differ in two optional steps: prepare edits the store before Launch,
// open works the buttons after it.
inline std::vector<Screen> MenuScreens() {
  using Step = std::function<bool(MenuRig&)>;
  // Both steps are captured by value, because the returned function runs after this helper and
  // MenuScreens have ended.
  auto menu = [](std::string name, Step prepare, Step open) {
    return Screen{name, [prepare, open](bool korean, Vec2 screen, std::shared_ptr<void>& keep, Scene*& scene) {
                    auto rig = std::make_shared<MenuRig>(korean);
                    // Set before Launch, so the menu is built and first stepped at the requested
                    // size.
                    Input::SetScreenSize(screen);
                    keep = rig;
                    if (prepare && !prepare(*rig)) return false;
                    rig->Launch();
                    scene = &rig->scene();
                    // No open step means that the main screen itself is the one wanted, which
                    // counts as success.
                    return !open || open(*rig);
                  }};
  };
  // Prepare step for the shop screens that must not be covered by the help. The shop_help entry
  // leaves it out, as it wants the help to show.
  auto helpSeen = [](MenuRig& r) {
    r.e.store.SetInt(keys::kShopHelpSeen, 1);
    return true;
  };
  // Makes an open step that goes to one board of the shop and then presses Next `item` times. The
  // board has to be 0 to 3, an index into the names below. For example, shopBoard(0, 3) opens the
  // weapon board and moves on three items, which is how shop_rocket gets to its picture.
  auto shopBoard = [helpSeen](int board, int item) {
    (void)helpSeen;
    return [board, item](MenuRig& r) {
      if (!r.Press("Canvas/1_Main/Button Shop", 20)) return false;
      const std::string names[4] = {"Button Weapon", "Button Support", "Button Accessory", "Button Pet"};
      if (!r.Press("Canvas/5_Shop/" + names[board], 30)) return false;
      for (int i = 0; i < item; ++i)
        if (!r.Press("Canvas/5_Shop/Button Next", 5)) return false;
      r.e.Seconds(1.5);  // the camera glides to the item
      return true;
    };
  };
  std::vector<Screen> out;
  // Wipes what the rig's constructor stored, so the menu comes up as it would for a player with no
  // saved data.
  out.push_back(menu("main_first_run", [](MenuRig& r) {
    r.e.store.DeleteAll();
    return true;
  }, nullptr));
  out.push_back(menu("main", nullptr, nullptr));
  out.push_back(menu("stage", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Play", 30); }));
  // Level 2 lies below the stored progress of 6, so its button can be pressed.
  out.push_back(menu("stage_level_picked", [](MenuRig& r) {
    r.Progress(1, 6);
    return true;
  }, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Play", 5) && r.Press("Canvas/3_Main_Play/Levels/Button Lv2", 40);
  }));
  out.push_back(menu("stage_4", [](MenuRig& r) {
    for (int s = 1; s <= 3; ++s) r.Progress(s, 15);
    r.Progress(4, 9);
    return true;
  }, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Play", 40); }));
  // The Stage3 button has to take a press although stage 2 stands only at level 1. If it became
  // unreachable, this entry would return false.
  out.push_back(menu("stage_locked", [](MenuRig& r) {
    r.Progress(1, 15);
    r.Progress(2, 1);
    return true;
  }, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Play", 5) && r.Press("Canvas/3_Main_Play/Button Stage3", 40);
  }));
  out.push_back(menu("options", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Option", 20); }));
  out.push_back(menu("requests", nullptr, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Quest", 5) && r.Press("Canvas/4_QuestBoard/Card 1", 5);
  }));
  // Writes one record per card, encoded before it is stored. Only card 2 starts with "1", the
  // others with "0": its text begins "1:2:" and that of card 3 begins "0:3:", so a single board
  // shows both states.
  out.push_back(menu("requests_cleared", [](MenuRig& r) {
    for (int card = 0; card < 4; ++card)
      r.e.store.SetString(keys::kRequestRecordPrefix + std::to_string(card),
                          Utility::EncDa(std::string(card == 2 ? "1" : "0") + ":" + std::to_string(card) +
                                         ":Panmeja:Clear:Normal-3:16x13:1234:9999"));
    return true;
  }, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Quest", 5); }));
  out.push_back(menu("requests_ad_offer", nullptr, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Quest", 5) && r.Press("Canvas/4_QuestBoard/Button AD", 5);
  }));
  out.push_back(menu("shop_help", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Shop", 20); }));
  out.push_back(menu("shop_weapon", helpSeen, shopBoard(0, 0)));
  out.push_back(menu("shop_rocket", helpSeen, shopBoard(0, 3)));
  out.push_back(menu("shop_support", helpSeen, shopBoard(1, 0)));
  out.push_back(menu("shop_support_5", helpSeen, shopBoard(1, 5)));
  out.push_back(menu("shop_accessory", helpSeen, shopBoard(2, 2)));
  out.push_back(menu("shop_pet", helpSeen, shopBoard(3, 1)));
  // shopBoard ends after its 1.5 s wait, with the glide over. The extra Next is followed by only 4
  // frames, which is what catches the camera on its way.
  out.push_back(menu("shop_sliding", helpSeen, [shopBoard](MenuRig& r) {
    if (!shopBoard(0, 1)(r)) return false;
    if (!r.Press("Canvas/5_Shop/Button Next", 4)) return false;  // mid-glide
    return true;
  }));
  out.push_back(menu("shop_buy", helpSeen, [shopBoard](MenuRig& r) {
    return shopBoard(0, 3)(r) && r.Press("Canvas/5_Shop/Button Buy", 5);
  }));
  out.push_back(menu("shop_upgrade", helpSeen, [shopBoard](MenuRig& r) {
    return shopBoard(0, 0)(r) && r.Press("Canvas/5_Shop/Button Upgrade", 5);
  }));
  out.push_back(menu("shop_notice", helpSeen, [shopBoard](MenuRig& r) {
    return shopBoard(0, 2)(r) && r.Press("Canvas/5_Shop/Button Use", 10);
  }));
  out.push_back(menu("info", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Info", 10); }));
  out.push_back(menu("prestige", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Prestige", 10); }));
  // All four stages are put at 15 before Launch, because this entry goes on to press Upgrade,
  // while the plain prestige entry stops at the panel.
  out.push_back(menu("prestige_confirm", [](MenuRig& r) {
    for (int s = 1; s <= 4; ++s) r.Progress(s, 15);
    return true;
  }, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Prestige", 10) && r.Press("Canvas/7_Prestige/Button Upgrade", 10);
  }));
  out.push_back(menu("coin_window", nullptr, [](MenuRig& r) { return r.Press("Canvas/TopBar/Coin/Button CoinPlus", 10); }));
  out.push_back(menu("gold_window", nullptr, [](MenuRig& r) { return r.Press("Canvas/TopBar/Gold/Button GoldPlus", 10); }));
  out.push_back(menu("survival_confirm", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Survival", 10); }));
  // countMin is a static, so it is set after Launch and right before the press; nothing done
  // during start-up can then replace the 2.
  out.push_back(menu("key_charge", nullptr, [](MenuRig& r) {
    CountChance::countMin = 2;
    return r.Press("Canvas/TopBar/Button Key", 10);
  }));
  out.push_back(menu("quit", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Quit", 10); }));
  // Notices, with the longest texts their callers give.
  out.push_back(menu("notice_daily", nullptr, [](MenuRig& r) {
    r.Get<DailyReward>().Connection(1231);
    r.e.Frames(5);
    return true;
  }));
  // Makes the same Connection call as notice_daily, but with all four stages at 15, and waits a
  // whole second rather than five frames so that the replacement has taken place.
  out.push_back(menu("notice_all_stages", [](MenuRig& r) {
    for (int s = 1; s <= 4; ++s) r.Progress(s, 15);
    return true;
  }, [](MenuRig& r) {
    r.Get<DailyReward>().Connection(1231);  // the daily notice, at once replaced by the first all-stages one
    r.e.Seconds(1);
    return true;
  }));
  out.push_back(menu("notice_achievement", nullptr, [](MenuRig& r) {
    r.Get<DailyReward>().CheckReward(1, 200);
    r.e.Frames(5);
    return true;
  }));
  out.push_back(menu("notice_refresh", nullptr, [](MenuRig& r) {
    return r.Press("Canvas/1_Main/Button Quest", 5) && r.Press("Canvas/4_QuestBoard/Button Refresh", 5);
  }));
  // The services' screens: the rewarded video counting and earned, the store's sheet before and
  // after Buy, both views (the achievements scrolled to their end), the share sheet.
  auto video = [](double seconds) {
    // Starts the rewarded video from the gold window and lets it run for the given time. The
    // result is whether the overlay is still shown, so a video that closed by itself in the
    // meantime fails the entry.
    return [seconds](MenuRig& r) {
      if (!r.Press("Canvas/TopBar/Gold/Button GoldPlus", 5) || !r.Press("Canvas/GoldWin/Button GoldVideo", 5)) return false;
      r.e.Seconds(seconds);
      return r.scene().FindByPath("Canvas/ServiceOverlays/Video")->IsShown();
    };
  };
  out.push_back(menu("video", nullptr, video(1)));
  // Takes the length from a default AdSwitches, so the wait follows that default if it changes,
  // and ends half a second after it.
  out.push_back(menu("video_earned", nullptr, video(sdk::AdSwitches{}.videoSeconds + 0.5)));
  auto sheet = [](bool buy) {
    return [buy](MenuRig& r) {
      // Waits out the purchase controller's settle time, with 0.2 s to spare, before asking for
      // the sheet.
      r.e.Seconds(PurchaseController::kSettleSeconds + 0.2);
      if (!r.Press("Canvas/TopBar/Gold/Button GoldPlus", 5) || !r.Press("Canvas/GoldWin/Button Gold6", 3)) return false;
      // Has to come before Buy: with 600 s of processing the purchase is still under way when the
      // screen is looked at, instead of finishing and leaving the sheet.
      sdk::StoreSettings().processingSeconds = 600;
      if (buy && !r.Press("Canvas/ServiceOverlays/Purchase/Buy", 3)) return false;
      return r.scene().FindByPath("Canvas/ServiceOverlays/Purchase")->IsShown();
    };
  };
  out.push_back(menu("purchase_sheet", nullptr, sheet(false)));
  out.push_back(menu("purchase_processing", nullptr, sheet(true)));
  out.push_back(menu("leaderboards", nullptr, [](MenuRig& r) { return r.Press("Canvas/1_Main/Button Leaderboard", 5); }));
  // All four Down presses have to succeed, so the entry fails if the button stops being reachable
  // before the last one.
  out.push_back(menu("achievements_end", nullptr, [](MenuRig& r) {
    if (!r.Press("Canvas/1_Main/Button Achievements", 5)) return false;
    for (int i = 0; i < 4; ++i)
      if (!r.Press("Canvas/ServiceOverlays/Services/Down", 2)) return false;
    return true;
  }));
  // The picture is 16 by 9 pixels at four bytes each, 576 bytes all set to 200. It is registered
  // before the sheet opens, so the sprite name already resolves when the sheet is drawn.
  out.push_back(menu("share_sheet", nullptr, [](MenuRig& r) {
    // A picture as the grab leaves it, and a sheet for a file of the data folder.
    ui::RegisterSprite(GeneralShare::kPictureSprite, 16, 9, std::vector<std::uint8_t>(16 * 9 * 4, 200));
    sdk::OpenShareSheet("/home/player/.local/share/deadstock/ShareImage.png", {});
    r.e.Frames(2);
    return true;
  }));
  return out;
}

// The Intro scene, as the program starts.
inline std::vector<Screen> IntroScreens() {
  // Uses MenuRig for its store and engine but registers the Intro scene itself and does not call
  // Launch. `returning` picks both the saved data and the button path, `seconds` is how long the
  // intro runs, and `start` says whether to press that button afterwards. The title entry waits 3
  // s, presses Start and runs 10 frames.
  auto intro = [](std::string name, bool returning, double seconds, bool start) {
    return Screen{name, [=](bool korean, Vec2 screen, std::shared_ptr<void>& keep, Scene*& scene) {
                    auto rig = std::make_shared<MenuRig>(korean);
                    keep = rig;
                    Input::SetScreenSize(screen);
                    // The rig's constructor has already stored a returning player's data, so a new
                    // player needs it wiped before the scene starts.
                    if (!returning) rig->e.store.DeleteAll();
                    rig->e.engine->RegisterScene("Intro", 0, BuildIntroScene);
                    rig->e.engine->StartScene("Intro");
                    scene = &rig->scene();
                    rig->e.Seconds(seconds);
                    const char* button = returning ? "Canvas/Buttons Returning/Button Continue" : "Canvas/Buttons New/Button Start";
                    if (start && !rig->Press(button, 10)) return false;
                    return true;
                  }};
  };
  // The story fully typed (the Korean one types slower), then the title and the load bar.
  return {intro("intro_story", false, 16, false), intro("intro_story_returning", true, 16, false),
          intro("intro_title", false, 3, true)};
}

inline std::vector<Screen> HudScreens() {
  using Step = std::function<bool(HudRig&)>;
  // Unlike the menu helper it takes no prepare step: the score and waves are the same for each
  // entry and are set before Start, so the interface finds them when it is built.
  auto hud = [](std::string name, Step open) {
    return Screen{name, [open](bool korean, Vec2 screen, std::shared_ptr<void>& keep, Scene*& scene) {
                    auto rig = std::make_shared<HudRig>(korean);
                    Input::SetScreenSize(screen);
                    keep = rig;
                    rig->spawner.score = 123456;
                    rig->spawner.waves = {WaveInfo{false, 12345}};
                    rig->Start();
                    scene = &rig->scene();
                    return open(*rig);
                  }};
  };
  std::vector<Screen> out;
  out.push_back(hud("hud_play", [](HudRig& r) {
    r.e.Seconds(4);
    return true;
  }));
  out.push_back(hud("hud_wave_banner", [](HudRig& r) {
    // The event is raised by hand, and the 1.2 s that follow bring the banner into view.
    r.spawner.onNewWave.Raise(1);
    r.e.Seconds(1.2);
    return true;
  }));
  out.push_back(hud("hud_request_banner", [](HudRig& r) {
    // Set before the event is raised, so whatever answers the event already sees request mode.
    MenuState::requestMode = true;
    r.spawner.onNewWave.Raise(1);
    r.e.Seconds(1.2);
    return true;
  }));
  out.push_back(hud("hud_pause", [](HudRig& r) {
    r.gui->GamePause(0);
    r.e.Seconds(0.7);
    return true;
  }));
  out.push_back(hud("hud_stage_clear", [](HudRig& r) {
    r.e.Seconds(2);
    r.spawner.stageClear.Raise(1);
    r.e.Seconds(3);
    return true;
  }));
  out.push_back(hud("hud_game_over", [](HudRig& r) {
    // Two seconds of play come first, then a single large hit ends the player's life, and four
    // more seconds let the game over screen come in.
    r.e.Seconds(2);
    r.player->TakeDamage(1000);
    r.e.Seconds(4);
    return true;
  }));
  out.push_back(hud("hud_item_box", [](HudRig& r) {
    r.e.Seconds(2);
    r.spawner.stageClear.Raise(1);
    r.e.Seconds(3);
    // The box is opened only after the level has been cleared and its screen has had 3 s to
    // appear; the last wait lets the box play through.
    r.gui->ItemBox(0);
    r.e.Seconds(3.5);
    return true;
  }));
  out.push_back(hud("hud_game_over_share", [](HudRig& r) {
    r.e.Seconds(2);
    r.player->TakeDamage(1000);
    r.e.Seconds(4);
    // Takes the same steps as hud_game_over, but succeeds only if the Share button is itself shown
    // at the end.
    return r.scene().FindByPath("Canvas/GameOverUI/Button Share")->IsShown();
  }));
  out.push_back(hud("hud_item_box_again", [](HudRig& r) {
    r.e.Seconds(2);
    r.spawner.stageClear.Raise(1);
    r.e.Seconds(3);
    r.gui->ItemBox(0);
    r.e.Seconds(3.5);
    // A second call, now with 1, made after the first box has had its full 3.5 s. Only half a
    // second follows, so the view is taken early in the repeat.
    r.gui->ItemBox(1);
    r.e.Seconds(0.5);
    return true;
  }));
  return out;
}

// Joins the lists in the order a player meets them: intro, menu, then the game's interface.
inline std::vector<Screen> AllScreens() {
  auto all = IntroScreens();
  for (auto& s : MenuScreens()) all.push_back(s);
  for (auto& s : HudScreens()) all.push_back(s);
  return all;
}

// A window size in pixels with the name it goes by.
struct Shape {
  const char* name;
  int w, h;
};
// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The last two names are ratios: 1024 / 768 is 4 / 3, and 2340 / 1080 is 19.5 / 9.
inline const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes{{"1280x720", 1280, 720}, {"1920x1080", 1920, 1080}, {"4x3", 1024, 768},
                                         {"19.5x9", 2340, 1080}};
  return shapes;
}

}  // namespace ds::test

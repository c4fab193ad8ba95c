/*
 * Checks that, once WirePlayerHooks has run, the player code's static hooks and HudServices reach
 * the real codec, text, transform, input and health code. A single test builds a button, a knob
 * and a player, calls the hooks and reads the effect on those nodes.
 */
#include <gtest/gtest.h>

#include "content/scenes/game/PlayerWiring.h"
#include "hud/HudServices.h"
#include "persistence/Utility.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/Controls.h"
#include "player/Player.h"
#include "player/PlayerHooks.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

TEST(PlayerWiring, ConnectsTheSeamsToTheirServices) {
  test::TestEngine t;
  WirePlayerHooks();
  // The codec: what the shop stores encrypted reads back.
  EXPECT_EQ(PlayerHooks::Decode(Utility::EncDa("1,0,1,0")), "1,0,1,0");
  EXPECT_EQ(PlayerHooks::Decode(""), "");

  Node *button = nullptr, *knob = nullptr, *player = nullptr;
  Text* count = nullptr;
  t.Start([&](Scene& s) {
    button = &s.CreateNode("Button Grenade");
    count = &s.CreateNode("Count", button).Add<Text>();
    knob = &s.CreateNode("Knob");
    knob->Add<RectTransform>();
    player = &s.CreateNode("Player");
    player->tag = "Player";
    player->Add<Player>().startingHealth = 12;
  });
  t.Frames(1);
  PlayerHooks::SetText(button, "2");  // into the first text below
  EXPECT_EQ(count->text, "2");
  PlayerHooks::placeKnob(*knob, {30, -20});  // no canvas: pixels as they are
  EXPECT_EQ(knob->Get<RectTransform>()->anchoredPosition(), Vec2(30, -20));

  // Starts at true so that the false read below can only come from setInputState.
  InputTouch::inputState = true;
  HudServices::setInputState(false);
  EXPECT_FALSE(InputTouch::inputState);
  // Full health follows the startingHealth of 12 set while the scene was built.
  EXPECT_FLOAT_EQ(HudServices::playerFullHealth(*player), 12);
  HudServices::Clear();
}

}  // namespace
}  // namespace ds

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/input/DesktopInput.h"
#include "platform/input/GamepadFlag.h"
#include "platform/input/Input.h"
#include "platform/input/SdlInput.h"

namespace ds {
namespace {

using DesktopInput::Key;

struct Desk : ::testing::Test {
  void SetUp() override {
    ResetProcessState();
    Input::SetScreenSize({1280, 720});
  }
  void TearDown() override { ResetProcessState(); }
  static void WithPads() {
    Input::PadLayout p;
    p.move = {{40, 40}, {340, 340}};   // centre (190, 190)
    p.aim = {{940, 40}, {1240, 340}};  // centre (1090, 190)
    Input::SetPads(p);
  }
  static const Touch* ById(int id) {
    for (auto& t : Input::Touches())
      if (t.fingerId == id) return &t;
    return nullptr;
  }
};

TEST_F(Desk, KeysHoldAVirtualTouchOnTheMovePadAlongTheirDirection) {
  WithPads();
  struct Case {
    std::vector<Key> keys;
    Vec2 dir;
  };
  const Case cases[] = {{{Key::Up}, {0, 1}}, {{Key::Left}, {-1, 0}}, {{Key::Down, Key::Right}, {1, -1}}, {{Key::Up, Key::Down}, {0, 0}}};
  for (const Case& c : cases) {
    DesktopInput::ReleaseAll();
    DesktopInput::Sample();
    DesktopInput::Sample();  // past the Ended frame
    for (Key k : c.keys) DesktopInput::SetKey(k, true);
    DesktopInput::Sample();
    const Touch* t = ById(DesktopInput::kVirtualMoveFinger);
    if (c.dir == Vec2(0)) {
      EXPECT_EQ(t, nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pad, 0);
    EXPECT_EQ(t->phase, TouchPhase::Moved);  // dragged from its first frame on
    const Vec2 d = glm::normalize(t->position - Vec2(190, 190));
    EXPECT_NEAR(d.x, glm::normalize(c.dir).x, 1e-4);
    EXPECT_NEAR(d.y, glm::normalize(c.dir).y, 1e-4);
  }
}

TEST_F(Desk, WithoutPadsKeysMakeNoTouchAndTheMouseIsTouchZero) {
  DesktopInput::SetKey(Key::Up, true);
  DesktopInput::SetMouse({100, 600});
  DesktopInput::SetMouseButton(true);
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, DesktopInput::kMouseFinger);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(100, 600));
  DesktopInput::Sample();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  DesktopInput::SetMouse({110, 600});
  DesktopInput::Sample();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(10, 0));
  DesktopInput::SetMouseButton(false);
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  DesktopInput::Sample();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(Desk, MouseAimsFromTheSoldierUnlessPressedOnTheInterface) {
  WithPads();
  Input::SetAimOrigin([] { return Vec2(640, 360); });
  Input::SetUiHitTest([](Vec2 p) { return p.y > 650; });  // a button bar along the top

  DesktopInput::SetMouse({640, 460});  // straight above the soldier
  DesktopInput::SetMouseButton(true);
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  const Touch& aim = Input::GetTouch(0);
  EXPECT_EQ(aim.fingerId, DesktopInput::kVirtualAimFinger);
  EXPECT_EQ(aim.pad, 1);
  EXPECT_NEAR(aim.position.x, 1090, 1e-3);
  EXPECT_GT(aim.position.y, 190);
  EXPECT_EQ(aim.pointerAim, Vec2(0, 100));  // for the behind view
  // The press keeps its kind while held, even when dragged over a button.
  DesktopInput::SetMouse({540, 700});
  DesktopInput::Sample();
  ASSERT_NE(ById(DesktopInput::kVirtualAimFinger), nullptr);
  EXPECT_LT(ById(DesktopInput::kVirtualAimFinger)->position.x, 1090);
  DesktopInput::SetMouseButton(false);
  DesktopInput::Sample();

  // On a button the press is a plain touch (a click); on the move pad's corner it aims, as
  // anywhere else: the pads are for fingers.
  for (Vec2 p : {Vec2(640, 700), Vec2(100, 100)}) {
    DesktopInput::Sample();
    DesktopInput::SetMouse(p);
    DesktopInput::SetMouseButton(true);
    DesktopInput::Sample();
    ASSERT_EQ(Input::TouchCount(), 1);
    const bool onButton = p.y > 650;
    EXPECT_EQ(Input::GetTouch(0).fingerId, onButton ? DesktopInput::kMouseFinger : DesktopInput::kVirtualAimFinger);
    EXPECT_EQ(Input::GetTouch(0).pad, onButton ? -1 : 1);
    DesktopInput::SetMouseButton(false);
    DesktopInput::Sample();
  }
}

TEST_F(Desk, KeyboardMoveComesBeforeTheAimSoTheTwoFingerChoiceHolds) {
  WithPads();
  DesktopInput::SetKey(Key::Right, true);
  DesktopInput::SetStick(DesktopInput::Stick::Right, {0, 0.9f});
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_LT(Input::GetTouch(0).position.x, 640);  // move pad, left half
  EXPECT_GT(Input::GetTouch(1).position.x, 640);  // aim pad, right half
}

TEST_F(Desk, SticksActOnlyPastTheDeadZone) {
  WithPads();
  DesktopInput::SetStick(DesktopInput::Stick::Left, {0.2f, 0.1f});
  DesktopInput::SetStick(DesktopInput::Stick::Right, {0.1f, -0.25f});
  DesktopInput::Sample();
  EXPECT_EQ(Input::TouchCount(), 0);
  DesktopInput::SetStick(DesktopInput::Stick::Left, {-0.5f, 0});
  DesktopInput::Sample();
  ASSERT_NE(ById(DesktopInput::kVirtualMoveFinger), nullptr);
  EXPECT_LT(ById(DesktopInput::kVirtualMoveFinger)->position.x, 190);
  EXPECT_EQ(ById(DesktopInput::kVirtualAimFinger), nullptr);
}

TEST_F(Desk, BackKeyGoesDownOncePerPressFromEitherDevice) {
  DesktopInput::SetKey(Key::Back, true);
  DesktopInput::Sample();
  EXPECT_TRUE(Input::BackPressed());
  EXPECT_TRUE(Input::BackHeld());
  DesktopInput::SetGamepadBack(true);
  DesktopInput::Sample();
  EXPECT_FALSE(Input::BackPressed());
  EXPECT_TRUE(Input::BackHeld());
  DesktopInput::SetKey(Key::Back, false);
  DesktopInput::SetGamepadBack(false);
  DesktopInput::Sample();
  EXPECT_FALSE(Input::BackHeld());
}

SDL_Event KeyEvent(SDL_Keycode k, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  return e;
}

TEST_F(Desk, SdlEventsReachTheDevices) {
  WithPads();
  HandleSdlEvent(KeyEvent(SDLK_a, true));
  SampleInput();
  ASSERT_NE(ById(DesktopInput::kVirtualMoveFinger), nullptr);
  HandleSdlEvent(KeyEvent(SDLK_a, false));
  HandleSdlEvent(KeyEvent(SDLK_ESCAPE, true));
  SampleInput();
  SampleInput();
  EXPECT_EQ(ById(DesktopInput::kVirtualMoveFinger), nullptr);
  EXPECT_TRUE(Input::BackHeld());

  // A finger at the normalised top-left lands at the pixel top-left, origin bottom-left.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 77;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.25f;
  HandleSdlEvent(&f);
  SampleInput();
  const Touch* t = nullptr;
  for (auto& x : Input::Touches())
    if (x.pad == -1) t = &x;
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->position, Vec2(320, 540));
  EXPECT_EQ(t->phase, TouchPhase::Began);

  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  HandleSdlEvent(w);
  SampleInput();
  SampleInput();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_FALSE(Input::BackHeld());
  EXPECT_FALSE(Rumble(1, 100));  // no gamepad here
}

TEST_F(Desk, TheDeviceInUseFollowsTheLastOneThatSpoke) {
  std::vector<Input::Device> told;
  SetDeviceUseListener([&](Input::Device d) { told.push_back(d); });
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  HandleSdlEvent(b);
  HandleSdlEvent(b);  // no change, no call
  HandleSdlEvent(KeyEvent(SDLK_w, true));
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 10;
  m.motion.y = 10;
  HandleSdlEvent(m);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  HandleSdlEvent(f);
  using D = Input::Device;
  EXPECT_EQ(told, (std::vector<D>{D::Gamepad, D::MouseKeyboard, D::Touch}));
}

TEST_F(Desk, PressesShorterThanAFrameStillCount) {
  // A click: down and up before one sampling. The press shows in one frame, the release in the next.
  DesktopInput::SetMouse({300, 200});
  DesktopInput::SetMouseButton(true);
  DesktopInput::SetMouseButton(false);
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vec2(300, 200));
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  DesktopInput::Sample();
  EXPECT_EQ(Input::TouchCount(), 0);

  // Two Escape taps and an Enter between two frames: two back presses, one after the other, and
  // the Enter in the first frame (another key).
  for (int i = 0; i < 2; ++i) {
    DesktopInput::SetKey(Key::Back, true);
    DesktopInput::SetKey(Key::Back, false);
  }
  DesktopInput::SetKey(Key::Submit, true);
  DesktopInput::SetKey(Key::Submit, false);
  std::vector<bool> backs, submits;
  for (int i = 0; i < 5; ++i) {
    DesktopInput::Sample();
    backs.push_back(Input::BackPressed());
    submits.push_back(Input::SubmitPressed());
  }
  EXPECT_EQ(backs, (std::vector<bool>{true, false, true, false, false}));
  // The Enter waits behind the second tap: queued changes keep their order.
  EXPECT_EQ(submits, (std::vector<bool>{false, false, false, true, false}));
  EXPECT_EQ(DesktopInput::Pending(), 0);

  // A finger's tap the same way; the d-pad's press moves the focus once, the keyboard's W too.
  DesktopInput::SetKey(Key::Up, true, DesktopInput::Source::Gamepad);
  DesktopInput::FingerDown(5, {100, 100});
  DesktopInput::FingerUp(5);
  DesktopInput::Sample();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::NavPressed(), Vec2(0, 1));
  DesktopInput::SetKey(Key::Up, true);  // the keyboard joins a key already down: no new press
  DesktopInput::Sample();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::NavPressed(), Vec2(0));
}

TEST_F(Desk, InstalledSamplingRunsAtEveryFrameStart) {
  Engine engine;
  InstallInput(engine);
  InstallInput(engine);  // twice is harmless
  engine.RegisterScene("S", 0, [](Scene&) {});
  engine.StartScene("S");
  DesktopInput::SetKey(Key::Back, true);
  engine.Frame(1.f / 60);
  EXPECT_TRUE(Input::BackPressed());
  engine.Frame(1.f / 60);
  EXPECT_FALSE(Input::BackPressed());  // one press, sampled once a frame
  EXPECT_TRUE(Input::BackHeld());
}

}  // namespace
}  // namespace ds

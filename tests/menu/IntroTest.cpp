// The Intro scene: the cipher texts, the button sets, the typed story and the Menu load.
#include <gtest/gtest.h>

#include "content/menu/MenuContent.h"
#include "menu/Intro.h"
#include "persistence/CodecSettings.h"
#include "persistence/Utility.h"
#include "MenuFixture.h"

namespace ds::test {
namespace {

// Puts the Intro in an engine that also knows the Menu scene, since the load under test needs that
// target. A test changes language, key texts or store between construction and Start, because the
// constructor sets English and the scene reads them once it runs.
struct IntroFixture {
  IntroFixture() {
    Language::SetKorean(false);
    Input::SetScreenSize({1280, 720});
    e.engine->RegisterScene("Menu", 1, BuildMenuScene);
  }
  void Start() {
    e.Start(BuildIntroScene, "Intro", 0);
    e.Frames(1);
  }
  Intro& intro() { return *e.scene().Find<Intro>(); }
  std::string Story() { return e.scene().FindByPath("Canvas/Story")->Get<Text>()->text; }
  TestEngine e;
};

TEST(IntroScene, StoryLengths) {
  // Characters are counted, not bytes: a Hangul syllable takes three bytes in UTF-8, so the size
  // of the Korean string itself would be larger.
  EXPECT_EQ(SplitCharacters(content::kIntroStoryEn).size(), 339u);
  EXPECT_EQ(SplitCharacters(content::kIntroStoryKo).size(), 160u);
  const std::string en = content::kIntroStoryEn, ko = content::kIntroStoryKo;
  EXPECT_EQ(std::count(en.begin(), en.end(), '\n'), 7);
  EXPECT_EQ(std::count(ko.begin(), ko.end(), '\n'), 7);
  EXPECT_NE(ko.find("\n\n"), std::string::npos);
}

TEST(IntroScene, SetsTheCipherTextsAndPicksTheButtonSet) {
  for (const char* first : {"", "0", "1"}) {
    IntroFixture f;
    CipherKeys::pKey = CipherKeys::vKey = "";
    if (*first) {
      // EncDa runs here before the scene has set the key texts, so the test puts in the same ones;
      // the scene can then read the stored value back.
      CipherKeys::pKey = CurrentCodecSettings().passwordText;
      CipherKeys::vKey = CurrentCodecSettings().ivText;
      f.e.store.SetString("first", Utility::EncDa(first));
    }
    f.Start();
    EXPECT_EQ(CipherKeys::pKey, CurrentCodecSettings().passwordText);
    EXPECT_EQ(CipherKeys::vKey, CurrentCodecSettings().ivText);
    // A missing value and "0" both count as a new player.
    const bool returning = std::string(first) == "1";
    EXPECT_EQ(f.e.scene().FindByPath("Canvas/Buttons New")->IsShown(), !returning) << first;
    EXPECT_EQ(f.e.scene().FindByPath("Canvas/Buttons Returning")->IsShown(), returning);
    EXPECT_FALSE(f.e.scene().FindByPath("Canvas/LoadBar")->IsShown());
    EXPECT_FALSE(f.e.scene().FindByPath("Canvas/Title")->IsShown());
  }
}

TEST(IntroScene, TypesTheStoryInItsLanguage) {
  for (bool kor : {false, true}) {
    IntroFixture f;
    Language::SetKorean(kor);
    f.Start();
    EXPECT_EQ(f.Story(), "");
    f.e.Seconds(1.2);
    const std::string partial = f.Story();
    EXPECT_FALSE(partial.empty());
    EXPECT_EQ(partial.back(), '_');
    f.e.Seconds(kor ? 9.5 : 11.5);
    // The finished text is the bare story, so the trailing underscore of the partial text must be
    // gone.
    EXPECT_EQ(f.Story(), kor ? content::kIntroStoryKo : content::kIntroStoryEn);
    EXPECT_EQ(f.e.scene().FindByPath("Canvas/Story/Shadow")->Get<Text>()->text, f.Story());
  }
}

TEST(IntroScene, StartLoadsTheMenuOnceAndWaitsASecondAtNinetyPercent) {
  IntroFixture f;
  f.Start();
  f.e.Seconds(1.5);  // the story is still being typed
  Input::SetBack(true, true);  // held: every physics step asks to start
  f.e.Frames(10);
  Input::SetBack(false, false);
  // Ten frames of a held key ask again and again, yet one load may start.
  EXPECT_EQ(f.intro().loadsStarted(), 1);
  EXPECT_FALSE(f.e.scene().FindByPath("Canvas/Story")->IsShown());
  EXPECT_TRUE(f.e.scene().FindByPath("Canvas/Title")->IsShown());
  EXPECT_TRUE(f.e.scene().FindByPath("Canvas/LoadBar")->IsShown());
  // The Menu builds in one step, so the load sits at 0.9 almost at once; it then waits 1 s.
  int frames = 10;
  // The count began at 10 for the held frames; at 60 frames a second the wait ends between 60 and
  // 64, and 200 stops the loop if the load does not finish.
  while (f.e.scene().name() == "Intro" && frames < 200) {
    f.e.Frames(1);
    ++frames;
  }
  EXPECT_EQ(f.e.scene().name(), "Menu");
  EXPECT_GE(frames, 60);
  EXPECT_LE(frames, 64);
}

}  // namespace
}  // namespace ds::test

/*
 * Checks the script parser by itself, then plays scripts through whole sessions. A session test
 * writes its text to a file, hands it over with --script, lets Run play it and reads the outcome
 * from Finish and the report: 0 when the script is done, 2 with a line number when a step fails or
 * the run ends early.
 */
#include <fstream>
#include <sstream>

#include "GameFixture.h"
#include "app/Script.h"

namespace ds {
namespace {

using Script = test::GameTest;

TEST(ScriptParse, EveryActionAndWhatALineCannotSay) {
  const ParsedScript ok = ParseScript(
      "# a comment\n\npress  Stage 1 \npress \"Play\"\npress-path Canvas/Button Pause\ntap 10 20\nclick 1.5 2\n"
      "mouse 3 4\nmouse-down\nmouse-up 5 6\nkey escape\nhold W 0.5\nwait 2\nuntil-scene Menu\nuntil-scene Game 9\n"
      "screenshot a b.png\ndump-ui\n");
  ASSERT_TRUE(ok.ok()) << ok.error;
  ASSERT_EQ(ok.actions.size(), 15u);
  EXPECT_EQ(ok.actions[0].line, 3);
  // Outer spaces and quotes are dropped; the spaces inside a text stay.
  EXPECT_EQ(ok.actions[0].text, "Stage 1");
  EXPECT_EQ(ok.actions[1].text, "Play");
  EXPECT_EQ(ok.actions[2].text, "Canvas/Button Pause");
  EXPECT_EQ(ok.actions[3].x, 10);
  EXPECT_EQ(ok.actions[3].y, 20);
  EXPECT_FALSE(ok.actions[6].hasPoint);
  EXPECT_TRUE(ok.actions[7].hasPoint);
  // Seconds share the x field with coordinates: hold's 0.5, until-scene's optional limit of 9, or
  // kSceneWait when none is given.
  EXPECT_EQ(ok.actions[9].x, 0.5);
  EXPECT_EQ(ok.actions[11].x, ScriptRunner::kSceneWait);
  EXPECT_EQ(ok.actions[12].x, 9);
  EXPECT_EQ(ok.actions[13].text, "a b.png");

  const std::pair<const char*, const char*> bad[] = {
      {"wait 1\njump 3\n", "line 2: unknown action 'jump'"},
      {"press\n", "line 1: press needs the text shown on the control"},
      {"tap 10\n", "line 1: tap needs X Y"},
      {"tap 10 x\n", "line 1: tap needs X Y"},
      {"key Shift\n", "line 1: unknown key 'Shift'"},
      {"hold W\n", "line 1: hold needs a key name and seconds"},
      {"hold W -1\n", "line 1: hold's seconds must be"},
      {"wait soon\n", "line 1: wait needs seconds"},
      {"until-scene\n", "line 1: until-scene needs a scene name"},
      {"mouse-down 3\n", "line 1: mouse-down takes nothing or X Y"},
      {"screenshot\n", "line 1: screenshot needs a file name"},
  };
  for (const auto& [text, error] : bad) {
    const ParsedScript p = ParseScript(text);
    // Only the start of the message is compared, so a row may leave off its ending, as hold's
    // "must be" does.
    EXPECT_EQ(p.error.rfind(error, 0), 0u) << text << " -> " << p.error;
    // One bad line discards the good ones too: "wait 1" before "jump 3" leaves no action.
    EXPECT_TRUE(p.actions.empty());
  }
}

struct ScriptFile : test::GameTest {
  std::string Write(const std::string& text) {
    const std::string path = dir + "/play.txt";
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A second call overwrites the first script.
    std::ofstream(path) << text;
    return path;
  }
};

TEST_F(ScriptFile, ALineThatCannotBeReadStopsTheProgramBeforeItStarts) {
  EXPECT_FALSE(Start({"--script", Write("wait 1\nfly away\n")}));
  EXPECT_EQ(session->exitCode(), 2);
  EXPECT_FALSE(Start({"--script", dir + "/none.txt"}));
  EXPECT_EQ(session->exitCode(), 2);
}

TEST_F(ScriptFile, PlaysToTheMenuDumpsTheInterfaceAndEnds) {
  const std::string dump = dir + "/ui.txt";
  // The dump comes before the press, so it lists the opening scene, where Start is shown (1) and
  // Continue is not (0).
  ASSERT_TRUE(Start({"--script", Write("dump-ui " + dump + "\npress Start\nuntil-scene Menu\nwait 0.5\n")}));
  session->Run();
  EXPECT_EQ(SceneName(), "Menu");
  EXPECT_EQ(session->Finish(false), 0);
  EXPECT_NE(session->report().find("\"script\":\"done\""), std::string::npos) << session->report();
  EXPECT_NE(session->report().find("\"errors\":0"), std::string::npos) << session->report();
  std::ifstream in(dump);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  EXPECT_NE(text.find("Canvas/Buttons New/Button Start/Text\t1\tStart\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Canvas/Buttons Returning/Button Continue/Text\t0\tContinue\n"), std::string::npos);
  // The cipher's texts are scene data, but never written out.
  EXPECT_NE(text.find("Canvas/KeyTexts/P\t0\t***\n"), std::string::npos);
}

TEST_F(ScriptFile, APressThatFindsNothingStopsTheRunNamingTheLine) {
  ASSERT_TRUE(Start({"--script", Write("# to the menu\npress Start\nuntil-scene Menu\npress Fly Away\nwait 1\n")}));
  session->Run();
  EXPECT_EQ(session->Finish(false), 2);
  EXPECT_NE(session->report().find("\"script\":\"failed at line 4\""), std::string::npos) << session->report();
  EXPECT_TRUE(Logged(":4: cannot press 'Fly Away': nothing on screen shows 'Fly Away'"));
  // The run stopped there, not at the end of the press's patience.
  EXPECT_LT(session->frames(), 60 * 12);
}

TEST_F(ScriptFile, ARunCutShortBeforeTheScriptIsDoneIsAFailure) {
  ASSERT_TRUE(Start({"--seconds", "1", "--script", Write("wait 0.5\nuntil-scene Game\n")}));
  session->Run();
  EXPECT_EQ(session->Finish(false), 2);
  EXPECT_NE(session->report().find("\"script\":\"stopped at line 2\""), std::string::npos) << session->report();
}

}  // namespace
}  // namespace ds

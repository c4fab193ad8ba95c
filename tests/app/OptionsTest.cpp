/*
 * Checks ParseOptions from both sides: one long valid command line whose parsed fields are read
 * back, then a table of invalid ones that must fail with a telling message. The first test asserts
 * ok() before dereferencing the optional values, and the second searches the error text for a
 * fragment.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace ds {
namespace {

TEST(Options, GoodCommandLines) {
  // A value may be the next argument or follow an equals sign, as in --seed=12. --until passes
  // because --play is present.
  auto r = ParseOptions({"--headless", "--seconds", "3", "--seed=12", "--scene", "Menu", "--window", "800x600",
                         "--play", "stage:2:7", "--until", "menu", "--screenshot-at", "1.5:/tmp/a.png", "--quality", "low"});
  ASSERT_TRUE(r.ok()) << r.error;
  const Options& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_DOUBLE_EQ(*o.seconds, 3.0);
  EXPECT_EQ(*o.seed, 12u);
  EXPECT_EQ(o.scene, "Menu");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.play, "stage:2:7");
  EXPECT_EQ(o.quality, "low");
  ASSERT_EQ(o.screenshots.size(), 1u);
  EXPECT_EQ(o.screenshots[0].file, "/tmp/a.png");
}

TEST(Options, BadCommandLinesSayWhat) {
  struct Case {
    std::vector<std::string> args;
    const char* mentions;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option"},
      {{"--seconds"}, "needs a value"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "abc"}, "--seconds"},
      {{"--frames", "2.5"}, "--frames"},
      {{"--scene", "Shop"}, "Intro, Menu, Game"},
      {{"--lang", "fr"}, "--lang"},
      {{"--quality", "ultra"}, "low, medium, high"},
      {{"--window", "10x10"}, "--window"},
      {{"--play", "stage:5:1"}, "--play"},
      {{"--play", "request:4"}, "--play"},
      {{"--clock", "2026-13-01T00:00:00"}, "--clock"},
      {{"--headless=yes"}, "takes no value"},
      {{"--until", "menu"}, "needs --play"},
      {{"--headless", "--offscreen"}, "pick one"},
  };
  for (const Case& c : cases) {
    auto r = ParseOptions(c.args);
    EXPECT_FALSE(r.ok()) << c.args[0];
    // Matching a fragment leaves the rest of the wording free to change.
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
  }
}

}  // namespace
}  // namespace ds

// The program opens the sound device unless headless; --audio on forces it there too.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/TempFolder.h"

namespace {

std::string Capture(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  pclose(p);
  return out;
}

TEST(AudioOption, HeadlessIsSilentUnlessAudioIsOn) {
  const std::string game = std::string(DS_BIN_DIR) + "/deadstock --headless --scene Menu --frames 30 --verbose";
  const ds::test::TempFolder data("ds_audio_option");
  const std::string dir = " --data-dir " + data.string();
  const std::string quiet = Capture(game + dir + " 2>&1");
  EXPECT_EQ(quiet.find("audio: playing on"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("sounds and music made"), std::string::npos) << quiet;
  // OpenAL Soft's null back end plays in real time without a sound card.
  const std::string on = Capture("ALSOFT_DRIVERS=null " + game + dir + " --audio on 2>&1");
  EXPECT_NE(on.find("audio: playing on"), std::string::npos) << on;
  EXPECT_NE(on.find("sound device closed"), std::string::npos) << on;
  EXPECT_NE(on.find("\"errors\":0"), std::string::npos) << on;
}

}  // namespace

// The Menu scene with a broken level file: picking that level names the file, starts nothing,
// and the rest of the stage panel goes on working.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "menu/MenuFixture.h"
#include "menu/StageManager.h"
#include "platform/core/Resources.h"
#include "platform/ui/Controls.h"
#include "support/TempFolder.h"

namespace ds::test {
namespace {

namespace fs = std::filesystem;

TEST(MenuLevelFile, ABrokenLevelIsNamedStartsNothingAndTheOthersStillPlay) {
  const TempFolder folder("ds_menu_level_file");
  const fs::path root = folder / "resources";
  fs::copy(DS_SOURCE_RESOURCES, root, fs::copy_options::recursive);
  std::ofstream(root / "Stage1" / "1.txt", std::ios::trunc) << "1-1,8,nine";
  Resources::SetRoot(root.string());

  MenuFixture f;
  f.Start();
  f.menu().Play(0);
  StageManager& stages = *f.Path("Canvas/3_Main_Play")->Get<StageManager>();
  Button& start = *f.Path("Canvas/3_Main_Play/Button Start")->Get<Button>();

  stages.SelectStageLevel(1);
  f.e.Frames(1);
  EXPECT_TRUE(f.e.Logged("level file Stage1/1")) << "the message names the file";
  EXPECT_EQ(MenuState::stageData, "");
  EXPECT_FALSE(start.interactable);

  stages.SelectStageLevel(2);
  f.e.Frames(1);
  EXPECT_NE(MenuState::stageData, "");
  EXPECT_TRUE(start.interactable);
  EXPECT_EQ(f.e.engine->ErrorCount(), 0);

  Resources::SetRoot(DS_SOURCE_RESOURCES);
}

}  // namespace
}  // namespace ds::test

/*
 * Checks sharing from the screen grab through the written PNG to the share sheet and the saved
 * copy. The picture is taken at the end of the frame and the sheet opens half a second later, so
 * the tests step time between the two. Failures have to reach the player as a notice and leave no
 * sheet open.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ServicesFixture.h"
#include "platform/device/Paths.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Sprites.h"
#include "services/GeneralShare.h"

namespace ds {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so the PNG bytes arrive unaltered. A file that cannot be opened gives an
// empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Redirects the data and pictures directories into a temporary one named after the process, before
// the scene starts. The grabber reads shade at the time of each grab, so changing the field
// between shares gives a different picture.
struct ShareScene : test::ServicesFixture {
  fs::path dir = fs::temp_directory_path() / ("ds-share-test-" + std::to_string(::getpid()));
  GeneralShare* share = nullptr;
  std::uint8_t shade = 0;
  ShareScene() {
    fs::remove_all(dir);
    Paths::SetDataDir((dir / "data").string());
    sdk::SetPicturesDir((dir / "pictures").string());
    sdk::SetScreenGrabber([this](sdk::RgbImage& img) {
      img.width = 8;
      img.height = 4;
      // 8 x 4 pixels with three bytes each make 96 bytes of a single value.
      img.pixels.assign(8 * 4 * 3, shade);
      return true;
    });
    t.Start([&](Scene& s) { share = &s.CreateNode("Share").Add<GeneralShare>(); });
  }
  ~ShareScene() {
    Paths::SetDataDir("");
    fs::remove_all(dir);
  }
};

TEST(Share, ModeZeroSharesNothing) {
  ShareScene f;
  f.share->ShareMyBestScore(0);
  // Longer than the half second delay, so a sheet that was merely late would be seen.
  f.t.Seconds(1);
  EXPECT_FALSE(fs::exists(GeneralShare::SharePath()));
  EXPECT_FALSE(sdk::ShareSheetOpen());
}

TEST(Share, WritesThePictureThenOpensTheSheetHalfASecondLater) {
  ShareScene f;
  f.shade = 10;
  f.share->ShareMyBestScore(1);
  EXPECT_FALSE(fs::exists(GeneralShare::SharePath()));  // waits for the end of the frame
  f.t.Frames(1);
  ASSERT_TRUE(fs::exists(GeneralShare::SharePath()));
  EXPECT_EQ(GeneralShare::SharePath(), (f.dir / "data" / "ShareImage.png").string());
  const std::string first = ReadFile(GeneralShare::SharePath());
  // The fixed eight-byte signature that opens a PNG file.
  EXPECT_EQ(first.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_FALSE(sdk::ShareSheetOpen());
  const ui::Sprite* picture = ui::FindSprite(GeneralShare::kPictureSprite);
  ASSERT_NE(picture, nullptr) << "the sheet shows the picture";
  EXPECT_EQ(picture->width, 8);
  EXPECT_EQ(picture->rgba[0], 10);
  f.t.Seconds(0.6);
  ASSERT_TRUE(sdk::ShareSheetOpen());
  EXPECT_EQ(sdk::ShareSheetFile(), GeneralShare::SharePath());

  // A second share replaces the file; its sheet shows the second picture.
  f.shade = 200;
  f.share->ShareMyBestScore(2);
  f.t.Seconds(0.6);
  const std::string second = ReadFile(GeneralShare::SharePath());
  EXPECT_NE(second, first);
  EXPECT_TRUE(f.t.Logged("Dismissed, "));  // the first sheet gave way
  // The second sheet is the open one now, so the saved copy has to match the second picture.
  sdk::ChooseShareTarget(sdk::kSavePicturesTarget);
  EXPECT_FALSE(sdk::ShareSheetOpen());
  EXPECT_TRUE(f.t.Logged("Shared, SaveToPictures"));
  ASSERT_FALSE(sdk::LastSavedCopy().empty());
  EXPECT_EQ(ReadFile(sdk::LastSavedCopy()), second);
}

TEST(Share, NoScreenOrAFailingSheetIsShownToThePlayer) {
  {
    ShareScene f;
    f.share->notice = &f.t.scene().CreateNode("Notice");
    sdk::ShareSettings().failShare = true;
    f.share->ShareMyBestScore(1);
    // The grab works in this case and the failure comes from the sheet, so the wait has to pass
    // the half second delay.
    f.t.Seconds(0.7);
    EXPECT_TRUE(f.t.Logged("Failed, "));
    EXPECT_FALSE(sdk::ShareSheetOpen());
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices[0].text, "Sharing failed.");
  }
  ShareScene f;
  f.share->notice = &f.t.scene().CreateNode("Notice");
  // Replaces the grabber that the scene's constructor installed.
  sdk::SetScreenGrabber({});  // headless: nothing is drawn
  f.share->ShareMyBestScore(1);
  f.t.Seconds(0.7);
  EXPECT_FALSE(fs::exists(GeneralShare::SharePath())) << "no blank picture stands in";
  EXPECT_FALSE(sdk::ShareSheetOpen());
  ASSERT_EQ(f.notices.size(), 1u);
  EXPECT_EQ(f.notices[0].text, "Nothing to share:\nthis run has no screen.");
}

}  // namespace
}  // namespace ds

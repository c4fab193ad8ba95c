#include "services/GeneralShare.h"

#include "platform/device/Paths.h"
#include "platform/sdk/Share.h"

namespace ds {

std::string GeneralShare::SharePath() { return Paths::DataDir() + kFileName; }

void GeneralShare::ShareMyBestScore(int mode) { StartRoutine(Share(mode)); }

Routine GeneralShare::Share(int mode) {
  co_await EndOfFrame();  // the frame is fully drawn
  if (mode == 0) co_return;
  std::vector<std::uint8_t> png;
  {
    sdk::RgbImage image;
    if (!sdk::GrabScreen(image) || !sdk::EncodePng(image, png)) {
      Log::Warn("share: could not read the screen");
      co_return;
    }
  }  // the image is released here, before the sheet opens
  const std::string path = SharePath();
  Paths::EnsureDir(Paths::DataDir());
  if (!sdk::WriteFileReplacing(path, png)) {
    Log::Warn("share: could not write ", path);
    co_return;
  }
  StartRoutine(OpenShareSheet(path));
}

Routine GeneralShare::OpenShareSheet(std::string path) {
  co_await Seconds(0.5);
  sdk::OpenShareSheet(path, [](sdk::ShareResult result, const std::string& target) {
    Log::Info(sdk::Name(result), ", ", target);
  });
}

}  // namespace ds

/*
 * Reads the finished frame back from the screen, encodes it as a PNG, registers a small preview
 * sprite, writes the file and then opens the sheet on it. The "ShareMyBestScore" operation starts
 * this as a routine, and a second routine opens the sheet after a pause. A step that fails logs a
 * warning, shows a notice and ends the run, so the sheet opens only after the file was written.
 */
#include "services/GeneralShare.h"

#include <algorithm>
#include <variant>

#include "platform/device/Paths.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Sprites.h"
#include "state/ServiceHooks.h"

namespace ds {
namespace {

// A copy at most kPictureWidth wide for the sheet to show (nearest pixel is plenty for a preview).
void RegisterPicture(const sdk::RgbImage& image) {
  const int w = std::min(image.width, GeneralShare::kPictureWidth);
  // Keeps the aspect ratio: 1920 x 1080 becomes 480 x 270. The two max calls keep a zero width
  // from dividing and a very flat picture from ending up with no rows.
  const int h = std::max(1, image.height * w / std::max(1, image.width));
  std::vector<std::uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const int sy = y * image.height / h;
    for (int x = 0; x < w; ++x) {
      const int sx = x * image.width / w;
      const std::uint8_t* src = &image.pixels[(static_cast<size_t>(sy) * image.width + sx) * 3];
      std::uint8_t* dst = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
      dst[3] = 255;
    }
  }
  ui::RegisterSprite(GeneralShare::kPictureSprite, w, h, std::move(rgba));
}

}  // namespace

std::string GeneralShare::SharePath() { return Paths::DataDir() + kFileName; }

void GeneralShare::OnCreate() {
  RegisterOp("ShareMyBestScore", [this](const Arg& a) {
    if (auto* m = std::get_if<int>(&a)) ShareMyBestScore(*m);
  });
}

void GeneralShare::ShareMyBestScore(int mode) { StartRoutine(Share(mode)); }

void GeneralShare::Notify(const char* en, const char* ko) {
  Node* n = notice.Get();
  if (!n) return;
  n->Show();
  Hooks().showNotice(*n, 40, Hooks().Korean() ? ko : en, 0, 3);
}

Routine GeneralShare::Share(int mode) {
  co_await EndOfFrame();  // the frame is fully drawn
  if (mode == 0) co_return;
  std::vector<std::uint8_t> png;
  {
    sdk::RgbImage image;
    if (!sdk::GrabScreen(image)) {
      Log::Warn("share: there is no screen to read (no window)");
      Notify("Nothing to share:\nthis run has no screen.", "공유할 화면이 없습니다.");
      co_return;
    }
    if (!sdk::EncodePng(image, png)) {
      Log::Warn("share: the picture could not be encoded");
      Notify("The picture could not be made.", "사진을 만들 수 없습니다.");
      co_return;
    }
    RegisterPicture(image);
  }  // the image is released here, before the sheet opens
  const std::string path = SharePath();
  Paths::EnsureDir(Paths::DataDir());
  if (!sdk::WriteFileReplacing(path, png)) {
    Log::Warn("share: could not write ", path);
    Notify("The picture could not be saved.", "사진을 저장할 수 없습니다.");
    co_return;
  }
  StartRoutine(OpenShareSheet(path));
}

// The path is taken by value because this routine outlives the local string in Share, which ends
// right after starting it.
Routine GeneralShare::OpenShareSheet(std::string path) {
  co_await Seconds(0.5);
  // The result can arrive after this component is gone; the weak reference then leaves only the
  // log entry.
  Weak<GeneralShare> self = this;
  sdk::OpenShareSheet(path, [self](sdk::ShareResult result, const std::string& target) {
    Log::Info(sdk::Name(result), ", ", target);
    if (result == sdk::ShareResult::Failed)
      if (GeneralShare* s = self.Get()) s->Notify("Sharing failed.", "공유에 실패했습니다.");
  });
}

}  // namespace ds

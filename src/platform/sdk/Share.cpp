/*
 * Shows one share sheet at a time and saves the shared picture into a folder. OpenShareSheet
 * dismisses an open sheet, keeps the new file and callback and raises the opened event;
 * ChooseShareTarget, reached from the player's choice or a deferred automatic one, copies the file
 * and reports through Close. GrabScreen, EncodePng and WriteFileReplacing do not touch the sheet;
 * a caller can chain them to produce the file.
 */
#include "platform/sdk/Share.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/sdk/Sdk.h"

// Static so this copy of the encoder never clashes with another file's.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace ds::sdk {
namespace {

struct ShareState {
  ShareSwitches switches;
  ScreenGrabber grabber;
  std::string picturesDir;
  bool open = false;
  std::string file;
  ShareDone done;
  std::uint64_t sheet = 0;  // which sheet an automatic choice belongs to
  std::string lastCopy;
  Event<std::string> opened;
};
ShareState& S() {
  static ShareState s;
  return s;
}

// The sheet counter is left out of the reset, so an automatic choice still queued from before
// cannot match a sheet opened later.
const bool g_registered = ProcessState::Register([] {
  ShareState& s = S();
  s.switches = {};
  s.grabber = nullptr;
  s.picturesDir.clear();
  s.open = false;
  s.file.clear();
  s.done = nullptr;
  s.lastCopy.clear();
  s.opened.Clear();
});

void Close(ShareResult result, const std::string& target) {
  ShareState& s = S();
  if (!s.open) return;
  s.open = false;
  // The sheet is marked closed and the callback moved out before the call, so a callback may open
  // another sheet without its new state being overwritten.
  ShareDone done = std::move(s.done);
  s.done = nullptr;
  if (done) done(result, target);
}

std::string CopyName() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "Screenshot-%Y%m%d-%H%M%S", &tm);
  return buf;
}

}  // namespace

ShareSwitches& ShareSettings() {
  (void)g_registered;
  return S().switches;
}

void SetScreenGrabber(ScreenGrabber grab) { S().grabber = std::move(grab); }

bool GrabScreen(RgbImage& out) {
  // Without a renderer nothing is drawn, so there is no picture to give.
  if (!S().grabber) return false;
  return S().grabber(out);
}

bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& png) {
  png.clear();
  // Three bytes per pixel without row padding: a 4 by 2 image must hold exactly 24 bytes. Widening
  // the width first keeps the product out of int arithmetic.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height * 3)
    return false;
  auto sink = [](void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(ctx);
    auto* bytes = static_cast<std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
  };
  return stbi_write_png_to_func(sink, &png, image.width, image.height, 3, image.pixels.data(), image.width * 3) != 0;
}

bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename, so only a fully written file takes the
    // old one's place.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

const char* Name(ShareResult r) {
  switch (r) {
    case ShareResult::Shared: return "Shared";
    case ShareResult::Dismissed: return "Dismissed";
    case ShareResult::Failed: return "Failed";
  }
  return "Failed";
}

std::string PicturesDir() {
  if (!S().picturesDir.empty()) return S().picturesDir;
  const char* v = std::getenv("XDG_PICTURES_DIR");
  // A relative XDG_PICTURES_DIR is ignored; with HOME missing or empty the result is ./Pictures.
  if (v && v[0] == '/') return v;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Pictures";
}
void SetPicturesDir(const std::string& dir) { S().picturesDir = dir; }

void OpenShareSheet(const std::string& file, ShareDone done) {
  ShareState& s = S();
  Close(ShareResult::Dismissed, "");
  if (s.switches.failShare) {
    // The sheet stays closed and no opened event is raised; the caller hears Failed from a later
    // update, not inside this call.
    Defer([file, done = std::move(done)] {
      Log::Debug("share sheet: told to fail for ", file);
      if (done) done(ShareResult::Failed, "");
    });
    return;
  }
  s.open = true;
  s.file = file;
  s.done = std::move(done);
  const std::uint64_t sheet = ++s.sheet;
  s.opened.Raise(file);
  if (s.switches.autoChoice) {
    Defer([sheet, choice = *s.switches.autoChoice] {
      // By now the player may have answered or another sheet may be open; the number ties the
      // choice to its own sheet.
      if (S().open && S().sheet == sheet) ChooseShareTarget(choice);
    });
  }
}

bool ShareSheetOpen() { return S().open; }
const std::string& ShareSheetFile() { return S().file; }
const std::vector<std::string>& ShareTargets() {
  static const std::vector<std::string> targets = {kSavePicturesTarget};
  return targets;
}
Event<std::string>& ShareSheetOpened() { return S().opened; }
const std::string& LastSavedCopy() { return S().lastCopy; }

void ChooseShareTarget(const std::string& target) {
  ShareState& s = S();
  if (!s.open) return;
  if (target.empty()) {
    Close(ShareResult::Dismissed, "");
    return;
  }
  if (target != kSavePicturesTarget) {
    Close(ShareResult::Failed, target);
    return;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = PicturesDir();
  // The result is not checked here: copy_file sets ec afresh and fails by itself if the folder is
  // missing.
  fs::create_directories(dir, ec);
  fs::path dest = dir / (CopyName() + ".png");
  // Names are precise to the second, so a second copy within it gets the suffix -2 and a third -3.
  for (int n = 2; fs::exists(dest, ec) && n < 1000; ++n) dest = dir / (CopyName() + "-" + std::to_string(n) + ".png");
  fs::copy_file(s.file, dest, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    Log::Warn("share sheet: could not save a copy to ", dir.string(), ": ", ec.message());
    Close(ShareResult::Failed, target);
    return;
  }
  s.lastCopy = dest.string();
  Close(ShareResult::Shared, target);
}

}  // namespace ds::sdk

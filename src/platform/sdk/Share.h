#pragma once
// The share sheet stand-in, and what sharing a picture of the screen needs: a screen grab
// (the renderer installs it when there is a window; without one there is nothing to grab),
// PNG encoding and a file write that replaces the old file whole.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace ds::sdk {

// 24-bit RGB pixels, rows from the top.
struct RgbImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

using ScreenGrabber = std::function<bool(RgbImage& out)>;
void SetScreenGrabber(ScreenGrabber grab);
// False when no grabber is installed (no window) or the grab failed.
bool GrabScreen(RgbImage& out);

bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& png);
// Writes to a temporary file beside `path`, then renames it over `path`.
bool WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

enum class ShareResult { Shared, Dismissed, Failed };
const char* Name(ShareResult r);

// The sheet's one target here: save a copy to the pictures folder.
inline constexpr const char* kSavePicturesTarget = "SaveToPictures";

struct ShareSwitches {
  bool failShare = false;                // the sheet reports failure
  std::optional<std::string> autoChoice; // headless: pick this target (or "" to dismiss) by itself
};
ShareSwitches& ShareSettings();

// XDG_PICTURES_DIR, else ~/Pictures, unless set.
std::string PicturesDir();
void SetPicturesDir(const std::string& dir);

using ShareDone = std::function<void(ShareResult result, const std::string& target)>;
// Opens the sheet for `file`; an open sheet is replaced (its callback hears Dismissed).
void OpenShareSheet(const std::string& file, ShareDone done);
bool ShareSheetOpen();
const std::string& ShareSheetFile();
const std::vector<std::string>& ShareTargets();
// The player picks a target (kSavePicturesTarget) or dismisses the sheet ("").
void ChooseShareTarget(const std::string& target);
// Raised with the file when a sheet opens: the UI draws the sheet from it.
Event<std::string>& ShareSheetOpened();
// Where the last copy went ("" when none).
const std::string& LastSavedCopy();

}  // namespace ds::sdk

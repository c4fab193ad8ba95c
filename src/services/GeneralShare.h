#pragma once
// Shares a picture of the current screen through the share sheet (bound to a control).
#include <string>

#include "platform/core/Core.h"

namespace ds {

class GeneralShare : public Component {
 public:
  static constexpr const char* kFileName = "/ShareImage.png";
  // The sprite the share sheet shows the picture with (a reduced copy of it).
  static constexpr const char* kPictureSprite = "ShareImage";
  static constexpr int kPictureWidth = 480;

  Weak<Node> notice;  // the scene's notice banner: why nothing was shared

  void OnCreate() override;
  // 0 shares nothing; any other mode shares the screen.
  void ShareMyBestScore(int mode);
  // The data directory joined with kFileName.
  static std::string SharePath();

 private:
  Routine Share(int mode);
  Routine OpenShareSheet(std::string path);
  void Notify(const char* en, const char* ko);
};

}  // namespace ds

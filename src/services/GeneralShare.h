#pragma once
// Shares a picture of the current screen through the share sheet (bound to a control).
#include <string>

#include "platform/core/Core.h"

namespace ds {

class GeneralShare : public Component {
 public:
  static constexpr const char* kFileName = "/ShareImage.png";

  // 0 shares nothing; any other mode shares the screen.
  void ShareMyBestScore(int mode);
  // The data directory joined with kFileName.
  static std::string SharePath();

 private:
  Routine Share(int mode);
  Routine OpenShareSheet(std::string path);
};

}  // namespace ds

#pragma once
// Decides once per scene whether the game speaks Korean or English and swaps the scene's prepared
// pictures and texts; other components read the flag and the fonts from it.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

namespace ds {

class Scene;

class u_LangChange : public Component {
 public:
  bool korState = false;
  FontFace _korFont = FontFace::Hangul;
  FontFace _engFont = FontFace::Latin;
  static FontFace staticFont;
  std::vector<Weak<Image>> _orignalEngImg;
  std::vector<std::string> _changeKorImg;
  std::vector<Weak<Text>> _orignalEngText;
  std::vector<std::string> _changeKorText;

  void OnCreate() override;

  // The Korean font of the scene's language component (the Hangul face when it has none).
  static FontFace KoreanFont(Scene& scene);
};

}  // namespace ds

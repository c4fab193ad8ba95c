/*
 * Cuts one text into pieces and deals them to the panel's lines by position, so an empty piece
 * between two separators keeps its line blank and the later pieces in place.
 */
#include "menu/ShopInformation.h"

#include "platform/device/Language.h"
#include "platform/ui/Graphic.h"

namespace ds {

void ShopInformation::InformationGenerate(const std::string& text) {
  const bool korean = Language::korState();
  std::vector<std::string> pieces(1);
  for (char ch : text) {
    if (ch == '`')
      pieces.emplace_back();
    else
      pieces.back() += ch;
  }
  for (size_t i = 0; i < informationText.size(); ++i) {
    Text* line = informationText[i].Get();
    if (!line) continue;
    line->font = korean ? FontFace::Hangul : FontFace::Latin;
    // The Korean description wraps over several lines; keep them tight.
    if (korean && i == 5) line->lineSpacing = 1;
    // Lines past the last piece are emptied, so nothing from a longer earlier text stays; surplus
    // pieces are dropped.
    line->text = i < pieces.size() ? pieces[i] : "";
  }
}

}  // namespace ds

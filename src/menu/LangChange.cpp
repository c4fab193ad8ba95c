/*
 * Settles the scene's font and, when the platform flag says Korean, overwrites the listed pictures
 * and texts in place, pairing the lists by index; otherwise the scene keeps the content it was
 * built with.
 */
#include "menu/LangChange.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Scene.h"
#include "platform/device/Language.h"

namespace ds {

FontFace u_LangChange::staticFont = FontFace::Latin;

namespace {
const bool g_reg = ProcessState::Register([] { u_LangChange::staticFont = FontFace::Latin; });
}  // namespace

void u_LangChange::OnCreate() {
  korState = false;
  Log::Info("system language: ", Language::SystemLanguageName());
  // The platform flag already folds in the system language and the --lang override.
  if (Language::korState()) {
    korState = true;
    // The shorter list sets the bound, so a picture without a counterpart keeps its sprite. An
    // unset reference still uses up its index, which keeps the later pairs aligned.
    for (size_t i = 0; i < _orignalEngImg.size() && i < _changeKorImg.size(); ++i)
      if (_orignalEngImg[i]) _orignalEngImg[i]->sprite = _changeKorImg[i];
    staticFont = _korFont;
    for (size_t i = 0; i < _orignalEngText.size() && i < _changeKorText.size(); ++i) {
      if (!_orignalEngText[i]) continue;
      Text& t = *_orignalEngText[i];
      t.font = _korFont;
      t.italic = true;
      t.lineSpacing = 1;
      t.text = _changeKorText[i];
    }
  } else {
    staticFont = _engFont;
  }
}

FontFace u_LangChange::KoreanFont(Scene& scene) {
  u_LangChange* l = scene.Find<u_LangChange>();
  return l ? l->_korFont : FontFace::Hangul;
}

}  // namespace ds

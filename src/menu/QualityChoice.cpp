/*
 * Steps the render quality on each press, stores it, and writes the quality in force on the
 * button's label.
 */
#include "menu/QualityChoice.h"

#include "persistence/StoredKeys.h"
#include "platform/device/Language.h"
#include "platform/render/RenderQuality.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Graphic.h"

namespace ds {

void QualityChoice::OnCreate() { RegisterOp("CycleQuality", [this] { Next(); }); }

void QualityChoice::OnShow() { ShowCurrent(); }

void QualityChoice::Next() {
  // Low is 0 and High is 2, so from High (2 + 1) % 3 gives 0, which is Low again.
  const int next = (static_cast<int>(GetRenderQuality()) + 1) % 3;
  SetRenderQuality(QualityFromIndex(next));
  Prefs().SetInt(keys::kGraphicsQuality, next);
  // The label is read back from the renderer's setting, so this must follow SetRenderQuality.
  ShowCurrent();
}

void QualityChoice::ShowCurrent() {
  Text* t = label.Get();
  if (!t) return;
  static const char* const kEn[3] = {"Low", "Medium", "High"};
  static const char* const kKo[3] = {"낮음", "중간", "높음"};
  const int q = static_cast<int>(GetRenderQuality());
  t->text = Language::korState() ? kKo[q] : kEn[q];
}

}  // namespace ds

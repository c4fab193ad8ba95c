/*
 * Connects the option panel's two switches with the stored settings and the process-wide flags,
 * and writes the statistics lines. On show, the stored values go into the switches and
 * SaveEffectState then copies the switches into flags and store. ApplyStoredSwitches takes the
 * direct way from store to flags, so it needs no panel. ToggleCheck goes the other way, from the
 * flags back to a switch.
 */
#include "menu/Option.h"

#include <cmath>
#include <cstdio>

#include "state/FeedbackSwitches.h"
#include "persistence/StoredKeys.h"
#include "platform/core/Node.h"
#include "platform/device/Language.h"
#include "platform/store/PrefStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphic.h"

namespace ds {
namespace {
const char* const kKo[4] = {"+ 프레스티지 단계 : ", "+ 퀘스트 플레이 수 : ", "+ 제거된 좀비 수 : ", "+ 플레이 시간 : "};
const char* const kEn[4] = {"+ Prestige Step : ", "+ Quest Play : ", "+ Removed Zombies : ", "+ Play Time : "};

Switch* SwitchOf(const Weak<Node>& n) { return n ? n->Get<Switch>() : nullptr; }
}  // namespace

void Option::OnCreate() {
  RegisterOp("SaveEffectState", [this] { SaveEffectState(); });
}

void Option::Lang() {
  const bool kor = Language::korState();
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = kor ? kKo[i] : kEn[i];
}

// Splits the hours into whole and fractional parts, then does the same with the minutes: 5400 s
// gives h = 1.5, m = 30 and sec = 0, so "01:30:00". Hours do not wrap at 24; 90000 s reads
// "25:00:00".
std::string Option::PlayTime(int s) {
  const float h = static_cast<float>(s) / 3600.f;
  const float m = (h - std::floor(h)) * 60.f;
  const float sec = (m - std::floor(m)) * 60.f;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m), static_cast<int>(sec));
  return buf;
}

void Option::OnStart() {
  Lang();
  PrefStore& p = Prefs();
  for (int i = 0; i < 3; ++i)
    if (optionsTexts[i]) optionsTexts[i]->text = texts[i] + std::to_string(p.GetInt(statKeys[i]));
  // The fourth value is in seconds and needs formatting, so it stays out of the loop above.
  if (optionsTexts[3]) optionsTexts[3]->text = texts[3] + PlayTime(p.GetInt(statKeys[3]));
}

void Option::OnShow() {
  // Both switches first, without their handler: it saves both, and the second one must not be
  // saved while it still shows its default. Then the stored settings reach the flags once.
  if (Switch* s = SwitchOf(toggles[0])) s->SetIsOn(Prefs().GetInt(keys::kVibrationOn, 1) != 0, false);
  if (Switch* s = SwitchOf(toggles[1])) s->SetIsOn(Prefs().GetInt(keys::kShakeOn, 1) != 0, false);
  // Both switches must exist, because SaveEffectState stores a missing one as off and would
  // overwrite the player's setting.
  if (SwitchOf(toggles[0]) && SwitchOf(toggles[1])) SaveEffectState();
}

void Option::ApplyStoredSwitches() {
  // A setting that was not stored yet counts as on, the same default OnShow uses.
  FeedbackSwitches::vibrationState = Prefs().GetInt(keys::kVibrationOn, 1) != 0;
  FeedbackSwitches::shakeState = Prefs().GetInt(keys::kShakeOn, 1) != 0;
}

void Option::SaveEffectState() {
  Switch* vib = SwitchOf(toggles[0]);
  Switch* shake = SwitchOf(toggles[1]);
  FeedbackSwitches::shakeState = shake && shake->isOn();
  Prefs().SetInt(keys::kShakeOn, FeedbackSwitches::shakeState ? 1 : 0);
  FeedbackSwitches::vibrationState = vib && vib->isOn();
  Prefs().SetInt(keys::kVibrationOn, FeedbackSwitches::vibrationState ? 1 : 0);
}

void ToggleCheck::OnCreate() {
  RegisterOp("ApplyState", [this] {
    Switch* s = node().Get<Switch>();
    if (!s) return;
    // The node's name decides which flag applies; a node with another name is left alone. Passing
    // false keeps the switch's handler from running, so nothing is saved from here.
    if (node().name == "Toggle Viration") s->SetIsOn(FeedbackSwitches::vibrationState, false);
    if (node().name == "Toggle Shake") s->SetIsOn(FeedbackSwitches::shakeState, false);
  });
}

void ToggleCheck::OnShow() {
  // The flags are read when the delayed operation runs, so a change made while the panel opens is
  // still picked up.
  if (node().name == "Toggle Viration" || node().name == "Toggle Shake") Schedule("ApplyState", 0.1f);
}

}  // namespace ds

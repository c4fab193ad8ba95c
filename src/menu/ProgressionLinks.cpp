/*
 * Passes the progression panels' calls on to whatever functions the scene's controller has put
 * into its links. Each scene has its own ProgressionLinks, reached through LinksOf. The free
 * functions supply the panels with notices, the local time and number text.
 */
#include "menu/ProgressionLinks.h"

#include <cstdio>

#include "feedback/Notice.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Strings.h"
#include "platform/core/ProcessState.h"
#include "platform/device/Clock.h"

namespace ds {

bool ProgressionLinks::MyBox(Money money, int data) {
  if (!myBox) {
    Log::Warn("wallet: no menu wallet in this scene; the change of ", data, " is refused");
    // The refusal is recorded too; otherwise a later reader of lastAnswer would see the result of
    // an earlier charge.
    lastAnswer = false;
    return false;
  }
  lastAnswer = myBox(money, data);
  return lastAnswer;
}

void ProgressionLinks::MessageInfo(int infoSize, const std::string& info, int itemSize, const std::string& item) {
  if (messageInfo) messageInfo(infoSize, info, itemSize, item);
}

void ProgressionLinks::ShowAdOffer(bool state, int size, const std::string& text) {
  if (showAdOffer) showAdOffer(state, size, text);
}

void ProgressionLinks::PrestigeConfirm() {
  if (prestigeConfirm) prestigeConfirm();
}

ProgressionLinks& LinksOf(Scene& scene) { return scene.Ext<ProgressionLinks>(); }

namespace progression {
namespace {
// Puts the device clock back, so a replaced localTime does not last beyond a process state reset.
const bool g_registered = ProcessState::Register([] { localTime = DeviceClock::NowTm; });
}  // namespace

// The device clock (the system's, or the one --clock and tests set).
std::function<std::tm()> localTime = DeviceClock::NowTm;

// An empty function would throw when called, hence the fallback.
std::tm LocalTime() { return localTime ? localTime() : DeviceClock::NowTm(); }

void ShowNotice(Node* notice, int fontSize, const std::string& text, int image, float seconds) {
  if (!notice) return;
  notice->Show();
  if (Notice* n = notice->Get<Notice>()) n->ShowNotice(fontSize, text, image, seconds);
}

std::string General(float value) {
  char buf[48];
  // The 7 digits hide the noise of the float: 0.1f gives "0.1". From 10 million up the text turns
  // to exponent form, so 12345678 gives "1.234568e+07".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

}  // namespace progression
}  // namespace ds

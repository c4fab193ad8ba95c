#include "menu/ProgressionLinks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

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
// The device clock (the system's, or the one --clock and tests set).
std::tm SystemLocalTime() {
  const ds::LocalTime t = DeviceClock::Now();
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  return tm;
}
const bool g_registered = ProcessState::Register([] { localTime = SystemLocalTime; });
}  // namespace

std::function<std::tm()> localTime = SystemLocalTime;

std::tm LocalTime() { return localTime ? localTime() : SystemLocalTime(); }

void ShowNotice(Node* notice, int fontSize, const std::string& text, int image, float seconds) {
  if (!notice) return;
  notice->Show();
  if (Notice* n = notice->Get<Notice>()) n->ShowNotice(fontSize, text, image, seconds);
}

std::string General(float value) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  return buf;
}

bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  size_t i = text[0] == '-' ? 1 : 0;
  if (i == text.size()) return false;
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace progression
}  // namespace ds

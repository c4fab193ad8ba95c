/*
 * Keeps a list of every living seam, plus the counts of unconnected calls and failed look-ups.
 * Seams enter the list in their constructor and leave it in their destructor, so the queries and
 * DisconnectAll walk plain pointers to live objects.
 */
#include "state/Seam.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds {
namespace {
// A local static, because seams in other files are built during static initialisation in no fixed
// order; the first constructor creates the list, which therefore outlives static seams.
std::vector<SeamBase*>& Registry() {
  static std::vector<SeamBase*> all;
  return all;
}
int g_uses = 0;
std::vector<std::string>& Failures() {
  static std::vector<std::string> failures;
  return failures;
}
}  // namespace

SeamBase::SeamBase(const char* name) : name_(name) { Registry().push_back(this); }

SeamBase::~SeamBase() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void SeamBase::ReportUnconnected() const {
  ++g_uses;
  seams::ReportError(std::string("seam ") + name_ + " used while unconnected");
}

namespace seams {

std::vector<std::string> Unconnected() {
  std::vector<std::string> out;
  for (const SeamBase* s : Registry())
    if (!s->connected()) out.emplace_back(s->name());
  return out;
}

std::vector<std::string> All() {
  std::vector<std::string> out;
  for (const SeamBase* s : Registry()) out.emplace_back(s->name());
  return out;
}

int UnconnectedUses() { return g_uses; }

const std::vector<std::string>& LookupFailures() { return Failures(); }

void RecordLookupFailure(const std::string& what) {
  Failures().push_back(what);
  ReportError("look-up found nothing: " + what);
}

void ResetCounters() {
  g_uses = 0;
  Failures().clear();
}

void DisconnectAll() {
  for (SeamBase* s : Registry()) s->Disconnect();
}

// Without a current engine, the message goes straight to the log.
void ReportError(const std::string& what) {
  if (Engine* engine = Engine::Current()) engine->ReportError(what);
  else Log::Error(what);
}

namespace {
const bool g_registered = ProcessState::Register([] {
  DisconnectAll();
  ResetCounters();
});
}  // namespace

}  // namespace seams
}  // namespace ds

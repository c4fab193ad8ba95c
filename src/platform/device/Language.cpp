/*
 * Decides between Korean and English from an override or, failing that, from the locale variables
 * of the environment. The choice sits in one optional flag: korState fills it on first use and
 * returns the stored answer from then on, while the setters replace or empty it.
 */
#include "platform/device/Language.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ds::Language {
namespace {
std::optional<bool> g_korean;  // unset: follow the locale
const bool g_registered = ProcessState::Register([] { g_korean.reset(); });

std::string SystemLocale() {
  // The usual precedence of the C library's message catalogue look-up.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    // A variable that is set but empty is passed over, so the next one gets its turn.
    if (v && *v) return v;
  }
  return "";
}
}  // namespace

std::string LocaleLanguageCode(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    // Stops at the first non-letter, so "C.UTF-8" yields "c", which counts as no language below.
    // The unsigned char casts matter because the ctype functions are undefined for negative
    // values.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "c" || code == "posix") return "";
  return code;
}

std::string SystemLanguageName() {
  const std::string code = LocaleLanguageCode(SystemLocale());
  if (code == "ko") return "Korean";
  if (code == "en") return "English";
  if (code == "ja") return "Japanese";
  if (code == "zh") return "Chinese";
  if (code == "de") return "German";
  if (code == "fr") return "French";
  if (code == "es") return "Spanish";
  if (code.empty()) return "Unknown";
  // A language without a name here is returned as its bare code, such as "it".
  return code;
}

bool korState() {
  if (!g_korean) {
    const std::string name = SystemLanguageName();
    Log::Info("system language: ", name);
    // Once stored, a changed environment has no effect until the flag is emptied by
    // SetOverride("") or a process state reset.
    g_korean = (name == "Korean");
  }
  return *g_korean;
}

void SetKorean(bool korean) { g_korean = korean; }

bool SetOverride(const std::string& lang) {
  if (lang == "ko") {
    g_korean = true;
  } else if (lang == "en") {
    g_korean = false;
  } else if (lang.empty()) {
    g_korean.reset();
  } else {
    // The match is exact, so "KO" is refused too, and the current choice stays.
    return false;
  }
  return true;
}

}  // namespace ds::Language

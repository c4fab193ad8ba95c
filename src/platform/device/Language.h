#pragma once
// The language the game speaks: Korean when the system language is Korean, otherwise English.
// `--lang en|ko` overrides the system language.
#include <string>

namespace ds::Language {

// True while Korean is in use. Decided from the locale on first use, unless set.
bool korState();
void SetKorean(bool korean);
// "en" or "ko" overrides the locale; "" goes back to it. False for any other value.
bool SetOverride(const std::string& lang);
// The system language's name as the locale gives it ("Korean", "English", "Japanese", ...).
std::string SystemLanguageName();
// The language code of a locale string such as "ko_KR.UTF-8" ("ko"); "" when none.
std::string LocaleLanguageCode(const std::string& locale);

}  // namespace ds::Language

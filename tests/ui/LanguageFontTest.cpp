#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Core.h"
#include "platform/device/Language.h"
#include "platform/ui/Fonts.h"

namespace ds {
namespace {

// Sets LC_ALL for one check and puts it back.
class LocaleScope {
 public:
  explicit LocaleScope(const char* value) {
    if (const char* old = std::getenv("LC_ALL")) old_ = old, had_ = true;
    setenv("LC_ALL", value, 1);
    ResetProcessState();
  }
  ~LocaleScope() {
    if (had_) setenv("LC_ALL", old_.c_str(), 1);
    else unsetenv("LC_ALL");
    ResetProcessState();
  }

 private:
  std::string old_;
  bool had_ = false;
};

TEST(Language, KoreanOnlyForAKoreanLocaleAndTheOptionOverrides) {
  struct {
    const char* locale;
    bool korean;
    const char* name;
  } cases[] = {{"ko_KR.UTF-8", true, "Korean"}, {"ja_JP.UTF-8", false, "Japanese"}, {"en_US", false, "English"},
               {"C", false, "Unknown"}, {"", false, "Unknown"}};
  for (auto& c : cases) {
    LocaleScope scope(c.locale);
    EXPECT_EQ(Language::SystemLanguageName(), c.name) << c.locale;
    EXPECT_EQ(Language::korState(), c.korean) << c.locale;
  }
  LocaleScope scope("ja_JP.UTF-8");
  EXPECT_TRUE(Language::SetOverride("ko"));
  EXPECT_TRUE(Language::korState());
  EXPECT_TRUE(Language::SetOverride("en"));
  EXPECT_FALSE(Language::korState());
  EXPECT_FALSE(Language::SetOverride("fr"));  // refused, nothing changes
  EXPECT_FALSE(Language::korState());
  Language::SetKorean(true);
  EXPECT_TRUE(Language::korState());
  ResetProcessState();  // back to the locale
  EXPECT_FALSE(Language::korState());
}

// A machine whose only font is Latin: a clear warning, the Latin face stands in, texts still lay out.
TEST(FontsDeathTest, WithoutAHangulFontKoreanFallsBackWithAWarning) {
  if (!std::ifstream("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "no DejaVu Sans";
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the font library starts anew
  const std::string conf = testing::TempDir() + "ds_latin_only_fonts.conf";
  {
    std::ofstream out(conf);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
        << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>" << testing::TempDir()
        << "ds-fc-cache</cachedir>\n</fontconfig>\n";
  }
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
        std::vector<std::string> lines;
        Log::SetCapture(&lines);
        auto& lib = ui::FontLibrary::Get();
        const bool ok = !lib.HangulCovered() && lib.Loaded(ui::FaceId::Latin) && lib.Loaded(ui::FaceId::Hangul);
        bool warned = false;
        for (auto& l : lines) warned = warned || l.find("Hangul") != std::string::npos;
        ui::TextStyle st;
        st.font = FontFace::Hangul;
        const auto lay = ui::LayoutText("일시정지 Pause", st, {{0, 0}, {600, 100}}, 1.f);
        std::exit(ok && warned && lay.lines == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The child wrote the same two paths; the parent clears them once it is done.
  std::filesystem::remove(conf);
  std::filesystem::remove_all(testing::TempDir() + "ds-fc-cache");
}

}  // namespace
}  // namespace ds

/*
 * Checks the code that writes numbers as letter groups, and the settings that supply its tables.
 * Encode swaps each digit for a code and skips separators; in a code, the leading 2 or 3 gives the
 * number of characters that follow, so codes can be joined without delimiters and still be told
 * apart. CodecSettings::Problems reports tables that break this form, and CodecSettingsFromConfig
 * keeps the default for a field it refuses. The component applies the same conversion with the
 * configured tables.
 */
#include <gtest/gtest.h>

#include "persistence/CodecSettings.h"
#include "persistence/HanConvCode.h"
#include "platform/device/Config.h"
#include "support/TestEngine.h"

namespace ds {
namespace {

// A hand-written table in the required form, independent of the defaults.
DigitTables Tables() {
  DigitTables t;
  t.symbols = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  t.codes = {"3abc", "3def", "2gh", "3ijk", "2lm", "2no", "3pqr", "3stu", "3vwx", "2yz"};
  return t;
}

TEST(DigitCode, EncodesEachDigitAndDropsSeparators) {
  // codes[i] stands for symbols[9 - i]: '9' -> "3abc", '0' -> "2yz", '7' -> "2gh".
  EXPECT_EQ(HanConvCode::Encode(Tables(), "907"), "3abc2yz2gh");
  // '1' is symbols[1], so it takes codes[8], "3vwx"; '2' takes codes[7], '3' codes[6] and '4'
  // codes[5]. The comma leaves nothing behind.
  EXPECT_EQ(HanConvCode::Encode(Tables(), "1,234"), "3vwx3stu3pqr2no");
  EXPECT_EQ(HanConvCode::Decode(Tables(), HanConvCode::Encode(Tables(), "1,234,567,890")), "1234567890");
  for (int n : {0, 7, 42, 1000, 99999999, 2147483647}) {
    const std::string digits = std::to_string(n);
    EXPECT_EQ(HanConvCode::Decode(Tables(), HanConvCode::Encode(Tables(), digits)), digits);
  }
}

TEST(DigitCode, DecodesWhatItCan) {
  struct Case {
    const char* code;
    const char* digits;
    bool cutShort;
  };
  // The '!' after "3abc" is stepped over, while "3zzz" is consumed as a whole token though nothing
  // matches it, so the "2yz" behind it still decodes to 0.
  const Case cases[] = {
      {"3abc!2yz", "90", false},    // a foreign character between two codes
      {"3abc2yz3ab", "90", true},   // a '3' with two characters after it
      {"3abc2y", "9", true},        // a '2' with one
      {"3", "", true},
      {"3zzz2yz", "0", false},      // a token that matches no code
      {"", "", false},
      {"xyz", "", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected flag, so the check fails unless Decode writes it in
    // both cases.
    bool cut = !c.cutShort;
    EXPECT_EQ(HanConvCode::Decode(Tables(), c.code, &cut), c.digits) << c.code;
    EXPECT_EQ(cut, c.cutShort) << c.code;
  }
}

TEST(DigitCode, ComponentUsesConfiguredTablesAndRegistersFirstInstance) {
  test::TestEngine t;
  HanConvCode* first = nullptr;
  t.Start([&](Scene& s) {
    first = &s.CreateNode("HanConv").Add<HanConvCode>();
    s.CreateNode("Second").Add<HanConvCode>();
  });
  t.Frames(1);
  ASSERT_TRUE(HanConvCode::instance);
  EXPECT_EQ(HanConvCode::instance.Get(), first);

  std::string number = "12,345";
  const std::string code = first->HanConvCodeEn(number);
  EXPECT_EQ(number, code);  // written back into the argument
  EXPECT_EQ(code, HanConvCode::Encode(CodecSettings::Defaults().digits, "12345"));
  // A lone '3' announces three characters that never come; the digits before it survive and the
  // cut is logged.
  std::string back = code + "3";
  EXPECT_EQ(first->HanConvCodeDe(back), "12345");
  EXPECT_EQ(back, "12345");
  EXPECT_TRUE(t.Logged("ends inside a code"));
}

TEST(CodecSettings, DefaultsHaveTheRequiredForms) {
  EXPECT_TRUE(CodecSettings::Defaults().Problems().empty());
  CodecSettings s = CodecSettings::Defaults();
  s.digits = Tables();
  EXPECT_TRUE(s.Problems().empty());
  s.digits.codes[2] = "2g3";     // a '3' inside a code
  s.digits.codes[0] = "3abcd";   // too long
  s.digits.symbols[0] = "1";     // '1' twice, no '0'
  s.ivText = "too short";
  EXPECT_EQ(s.Problems().size(), 4u);
}

TEST(CodecSettings, ConfigOverridesGoodFieldsAndKeepsDefaultsForBadOnes) {
  Config cfg = Config::Parse(
      "[codec]\n"
      "password_text = a-longer-password\n"
      "iv_text = tiny\n"
      "digit_codes = 3abc, 3def, 2gh, 3ijk, 2lm, 2no, 3pqr, 3stu, 3vwx, 2yz\n");
  std::vector<std::string> problems;
  const CodecSettings s = CodecSettingsFromConfig(cfg, CodecSettings::Defaults(), problems);
  EXPECT_EQ(s.passwordText, "a-longer-password");
  EXPECT_EQ(s.ivText, CodecSettings::Defaults().ivText);
  EXPECT_EQ(s.digits.codes, Tables().codes);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("iv_text"), std::string::npos);
  EXPECT_EQ(problems[0].find("tiny"), std::string::npos);  // secrets are never echoed

  problems.clear();
  // Nine symbols instead of ten and two codes instead of ten: each field is refused on its own,
  // giving two problems.
  cfg = Config::Parse("[codec]\ndigit_symbols = 012345678\ndigit_codes = 3abc,3def\n");
  CodecSettingsFromConfig(cfg, CodecSettings::Defaults(), problems);
  EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
}  // namespace ds

/*
 * Runs a table of texts through ParseInt and ParseIntOr and checks that a plus sign, spaces,
 * trailing characters and values beyond int are refused.
 */
#include <gtest/gtest.h>

#include "platform/core/Strings.h"

namespace ds {
namespace {

TEST(ParseInt, TakesPlainDecimalsOnly) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42},    {"-7", true, -7},
      {"007", true, 7},         {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"", false, 0},           {"-", false, 0},     {"+3", false, 0},
      {" 3", false, 0},         {"3 ", false, 0},    {"12a", false, 0},
      {"1.5", false, 0},        {"2147483648", false, 0},
      {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    // 99 is not an expected value in the table, so an untouched target can be told from one that
    // was set to 0.
    int out = 99;
    EXPECT_EQ(ParseInt(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 99) << '"' << c.text << "\" leaves the target alone when refused";
    EXPECT_EQ(ParseIntOr(c.text, -5), c.ok ? c.value : -5) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace ds

/*
 * Checks how a typeface name becomes a file stem by giving sanitized_stem fixed names and
 * comparing the whole result. One table covers replaced, removed, trimmed and cut characters, and
 * two lists cover names that must become the fallback and near misses that must pass unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "desktop/storage/font_library.h"

namespace hoana::desktop_storage::font_library {
namespace {

TEST(SanitizedStem, MakesNamesEveryFileSystemTakes) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"My:Font*Name", "My-Font-Name"},
      {" ..Font.. ", "Font"},
      {"a\"b/c\\d<e>f?g|h", "a-b-c-d-e-f-g-h"},
      {"Noto Sans CJK", "Noto Sans CJK"},
      {"思源黑體", "思源黑體"},
      // Control and invisible format characters go without a trace.
      {"a\u200B", "a"},
      {"\u202Eftt.exe", "ftt.exe"},
      {"ta\x01\x7F\u0085b\uFEFF", "tab"},
      {"Bold\u2066\u2069.", "Bold"},
      // Trimming again after the cut: a stem whose 64th character is a full stop loses it.
      {std::string(63, 'x') + ".yz", std::string(63, 'x')},
      {std::string(70, 'a'), std::string(64, 'a')},
      {std::string(64, 'a') + "é", std::string(64, 'a')},
      {std::string(30, 'a') + std::string(40, 'e'), std::string(30, 'a') + std::string(34, 'e')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(sanitized_stem(c.input), c.expected);
  }
  // 64 characters, not 64 bytes.
  std::string han;
  // Each of these characters takes three bytes in UTF-8, so a cut at 64 bytes would split one,
  // while a cut at 64 characters leaves 192 bytes.
  for (int i = 0; i < 70; ++i) han += "字";
  EXPECT_EQ(sanitized_stem(han).size(), 64u * 3);
}

TEST(SanitizedStem, EmptyBlankAndDeviceNamesBecomeTypeface) {
  const std::string typeface[] = {
      "",      "...",       "\u3000\u3000\u3000",
      " - . ", "\u200B",    "\u00AD\u034F",
      "con",   "Com1.bold", "PRN",
      "aux ",  "nul.ttf",   "lpt9",
      "COM¹",  "lpt³.x",    "con .x",
  };
  for (const std::string& input : typeface) {
    SCOPED_TRACE(input);
    EXPECT_EQ(sanitized_stem(input), "typeface");
  }
  // Near misses of the device names: the digit must be a single 1 to 9 or a superscript ¹, ² or ³,
  // and the name must fill the whole part before the first full stop.
  const std::string kept[] = {"CONSOLE", "COM0", "COM10", "LPT", "com⁴", "xcon", "con-1"};
  for (const std::string& input : kept) {
    SCOPED_TRACE(input);
    EXPECT_EQ(sanitized_stem(input), input);
  }
}

}  // namespace
}  // namespace hoana::desktop_storage::font_library

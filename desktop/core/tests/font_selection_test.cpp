/*
 * Checks how a font choice is spread over four settings keys and read back as one variant: a
 * built-in font, a custom file or an installed family. fontType decides which of the other keys
 * count, and an unknown or incomplete choice reads as the default built-in font.
 */
#include "desktop/core/settings/font_selection.h"

#include <gtest/gtest.h>

namespace hoana::desktop_core::settings::font_selection {
namespace {

using document::SettingsDocument;
using nlohmann::json;

TEST(FontSelection, ReadsTheStoredChoice) {
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, json>> entries;
    StoredFontSelection expected;
  };
  // Names match exactly, so a capital in Iansui falls back just as the number 2 does. A custom
  // font needs its file and an installed one its family, but a missing face merely becomes an
  // empty string.
  const Case cases[] = {
      {"nothing stored", {}, Builtin{}},
      {"a built-in font", {{"fontType", "iansui"}}, Builtin{BuiltinFont::Iansui}},
      {"another spelling", {{"fontType", "Iansui"}}, Builtin{}},
      {"not a text", {{"fontType", 2}}, Builtin{}},
      {"custom without a file", {{"fontType", "custom"}}, Builtin{}},
      {"custom", {{"fontType", "custom"}, {"customFontFile", "a.ttf"}}, Custom{"a.ttf"}},
      {"installed without a family",
       {{"fontType", "installed"}, {"installedFontFace", "Bold"}},
       Builtin{}},
      {"installed without a face",
       {{"fontType", "installed"}, {"installedFontFamily", "Noto Serif TC"}},
       Installed{"Noto Serif TC", ""}},
      {"installed",
       {{"fontType", "installed"},
        {"installedFontFamily", "F"},
        {"installedFontFace", "Bold"},
        {"customFontFile", "ignored.ttf"}},
       Installed{"F", "Bold"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SettingsDocument d;
    for (const auto& [name, value] : c.entries) d.set_raw(name, value);
    EXPECT_EQ(stored_font_selection(d), c.expected);
  }
}

TEST(FontSelection, WritesAllFourKeysAndReadsBack) {
  const StoredFontSelection selections[] = {Builtin{BuiltinFont::System},
                                            Builtin{BuiltinFont::GenYoGothic}, Custom{"x.otf"},
                                            Installed{"Family", "Face"}};
  for (const StoredFontSelection& selection : selections) {
    SettingsDocument d;
    d.set_raw_string("customFontFile", "old.ttf");
    // The revision must rise by exactly 4, one for each key. Keys the choice does not use hold an
    // empty string instead of being absent, so the old.ttf planted above cannot outlive the write.
    const std::uint64_t before = d.revision();
    set_stored_font_selection(d, selection);
    EXPECT_EQ(d.revision() - before, 4u);
    EXPECT_EQ(stored_font_selection(d), selection);
    for (const char* key :
         {"fontType", "customFontFile", "installedFontFamily", "installedFontFace"}) {
      EXPECT_TRUE(d.raw_string(key).has_value()) << key;
    }
  }
  SettingsDocument d;
  // Both writes go to one document: Installed clears the custom file, and the built-in font after
  // it clears the family.
  set_stored_font_selection(d, Installed{"F", "Bold"});
  EXPECT_EQ(d.raw_string("fontType"), "installed");
  EXPECT_EQ(d.raw_string("customFontFile"), "");
  set_stored_font_selection(d, Builtin{BuiltinFont::GenYoMin});
  EXPECT_EQ(d.raw_string("fontType"), "genYoMin");
  EXPECT_EQ(d.raw_string("installedFontFamily"), "");
}

TEST(FontSelection, SameTypeface) {
  // Faces of one family count as one typeface, so Bold and Light match. The kind matters as well
  // as the name: a custom file and a family both called F differ, whichever comes first.
  EXPECT_TRUE(is_same_typeface(Installed{"F", "Bold"}, Installed{"F", "Light"}));
  EXPECT_FALSE(is_same_typeface(Installed{"F", "Bold"}, Installed{"G", "Bold"}));
  EXPECT_FALSE(is_same_typeface(Custom{"F"}, Installed{"F", ""}));
  EXPECT_FALSE(is_same_typeface(Installed{"F", ""}, Custom{"F"}));
  EXPECT_TRUE(is_same_typeface(Custom{"a.ttf"}, Custom{"a.ttf"}));
  EXPECT_FALSE(is_same_typeface(Custom{"a.ttf"}, Custom{"b.ttf"}));
  EXPECT_TRUE(is_same_typeface(Builtin{BuiltinFont::Iansui}, Builtin{BuiltinFont::Iansui}));
  EXPECT_FALSE(is_same_typeface(Builtin{BuiltinFont::Iansui}, Builtin{BuiltinFont::System}));
}

}  // namespace
}  // namespace hoana::desktop_core::settings::font_selection

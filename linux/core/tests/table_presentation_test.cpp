#include "linux/core/table_presentation.h"

#include <gtest/gtest.h>

namespace hoana::linux_core::session {
namespace {

using desktop_core::settings::document::SettingsDocument;

TEST(TablePresentation, OnlyHorizontalIsHorizontal) {
  struct Case {
    const char* name;
    std::optional<nlohmann::json> layout;
    bool vertical;
  };
  const Case cases[] = {
      {"missing", std::nullopt, true},    {"horizontal", "horizontal", false},
      {"vertical", "vertical", true},     {"expandable", "expandable", true},
      {"other case", "Horizontal", true}, {"not a string", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsDocument document;
    if (c.layout) document.set_raw("candidateLayout", *c.layout);
    EXPECT_EQ(is_vertical_layout(document), c.vertical);
  }
}

}  // namespace
}  // namespace hoana::linux_core::session

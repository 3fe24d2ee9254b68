// A text measurer with a fixed advance per character and chosen line heights, or one that
// answers every question with the same broken value.
#pragma once

#include <map>
#include <optional>
#include <string_view>

#include "desktop/core/candidate_window/candidate_metrics.h"
#include "engine/phonetics/unicode.h"

namespace hoana::desktop_core::candidate_window::testing {

class FakeTextMeasurer : public TextMeasurer {
 public:
  // Each character is `advance` wide at size 1, so widths grow with the font size.
  explicit FakeTextMeasurer(float advance = 1.0f) : advance_(advance) {}

  void set_line_height(float size, float height) { line_heights_[size] = height; }
  // Every width and height is this value, e.g. NaN or infinity.
  void answer_always(float value) { always_ = value; }
  mutable int line_height_calls = 0;

  float width(std::string_view text, const FontSpec& font) const override {
    if (always_) return *always_;
    float characters = 0.0f;
    for ([[maybe_unused]] const auto item : phonetics::unicode::code_points(text))
      characters += 1.0f;
    return characters * advance_ * font.size;
  }
  float line_height(const FontSpec& font) const override {
    ++line_height_calls;
    if (always_) return *always_;
    const auto found = line_heights_.find(font.size);
    return found != line_heights_.end() ? found->second : font.size * 1.25f;
  }

 private:
  float advance_;
  std::map<float, float> line_heights_;
  std::optional<float> always_;
};

}  // namespace hoana::desktop_core::candidate_window::testing

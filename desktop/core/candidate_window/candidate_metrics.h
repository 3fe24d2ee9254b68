// The sizes of one candidate cell for a front end that draws its own candidate window, measured
// through the front end's text measurer, and the selection labels in front of the candidates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "desktop/core/keys/candidate_slot_key_set.h"

namespace hoana::desktop_core::candidate_window {

// Opaque to the core: a first byte of 0 is the front end's default face.
struct FontFace {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  bool operator==(const FontFace&) const = default;
};

struct FontSpec {
  FontFace face;
  float size = 0.0f;
};

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual float width(std::string_view text, const FontSpec& font) const = 0;
  virtual float line_height(const FontSpec& font) const = 0;
};

struct CandidateMetrics {
  // (primary, annotation) line heights, present only when the annotation is stacked.
  std::optional<std::pair<float, float>> stacked_line_heights;
  FontFace face;
  float primary_size = 0.0f;
  float annotation_size = 0.0f;
  float annotation_gap = 0.0f;
  float label_size = 0.0f;
  float label_gap = 0.0f;
  float horizontal_inset = 0.0f;
  float vertical_inset = 0.0f;
  float line_gap = 0.0f;
  float cell_spacing = 0.0f;
  float cell_height = 0.0f;
  float full_cell_height = 0.0f;
  float label_width = 0.0f;
  float minimum_text_width = 0.0f;
  bool stacked = false;

  // `size_choice` is the "candidateTextSize" choice, 0 to 4.
  static CandidateMetrics resolve(std::uint8_t size_choice, FontFace face, bool stacked,
                                  const TextMeasurer& measurer);

  CandidateMetrics for_content(bool has_annotation) const;
  float cell_width(bool annotation_shown, float primary_width, float annotation_width) const;
  float measure_primary_width(std::string_view text, const TextMeasurer& measurer) const;
  std::optional<float> measure_annotation(std::optional<std::string_view> text,
                                          const TextMeasurer& measurer) const;
};

struct CandidateIndexLabel {
  // The empty text past slot 8.
  static std::string text_for_slot(std::size_t slot, keys::intent::CandidateSlotKeySet set);
  // Every label any key set shows, slot by slot: what the label column must fit.
  static std::vector<std::string> widest_label_forms();
};

}  // namespace hoana::desktop_core::candidate_window

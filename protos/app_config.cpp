#include "protos/app_config.h"

#include "protos/common.pb.h"

namespace hoana::engine {

// Byte comparison on purpose.
bool is_tps_mode(std::string_view input_mode) { return input_mode == "tps" || input_mode == "TPS"; }

bool renders_hanji_first(const AppConfig& config) {
  return config.is_hanji_first() || is_tps_mode(config.input_mode());
}

std::optional<std::string> rendered_syllable_joiner(const AppConfig& config) {
  if (is_tps_mode(config.input_mode())) return std::nullopt;
  switch (config.syllable_separator()) {
    case SYLLABLE_SEPARATOR_NONE:
      return std::string();
    case SYLLABLE_SEPARATOR_SPACE:
      return std::string(" ");
    default:
      // Hyphen, unspecified and numbers the enum does not name keep the hyphens.
      return std::nullopt;
  }
}

}  // namespace hoana::engine

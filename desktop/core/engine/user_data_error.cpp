/*
 * Builds refusals from the service's raw codes and renders each form of the error as text.
 */
#include "desktop/core/engine/user_data_error.h"

namespace hoana::desktop_core::engine::user_data {

UserDataError UserDataError::refused(std::string detail, std::int64_t code,
                                     std::uint32_t imported) {
  // The range is checked before the cast, so a negative code, or 8 and above, becomes NONE while
  // the detail and count are kept.
  const bool named = code >= 0 && code <= hoana::engine::CUSTOM_DICTIONARY_REFUSAL_STORAGE;
  return Refused{std::move(detail),
                 named ? static_cast<CustomDictionaryRefusal>(code)
                       : hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NONE,
                 imported};
}

std::string UserDataError::describe() const {
  if (const auto* none = std::get_if<NotAnswered>(&kind_)) {
    return "the engine did not answer " + none->operation;
  }
  if (const auto* refused = std::get_if<Refused>(&kind_)) return refused->detail;
  if (const auto* store = std::get_if<StoreFailed>(&kind_)) return store->detail;
  // ResetFailed is the one form left, so std::get cannot throw here. Its texts are joined one per
  // line, with no trailing newline.
  std::string out;
  for (const auto& failure : std::get<ResetFailed>(kind_).failures) {
    if (!out.empty()) out.push_back('\n');
    out += failure;
  }
  return out;
}

}  // namespace hoana::desktop_core::engine::user_data

/*
 * Puts custom-dictionary errors into words. describe covers each kind, while unwritable_cause
 * picks out the database failures with a cause the user can act on and gives nothing for the rest.
 */
#include "engine/userdata/custom/custom_dictionary_error.h"

namespace hoana::userdata::custom_dictionary {

std::optional<std::string> CustomDictionaryError::unwritable_cause() const {
  if (kind_ != Kind::Database || !database_) return std::nullopt;
  // SQLite's own text ("database or disk is full") does not say which.
  if (database_->is_disk_full()) return "No space left on device";
  // Busy is tested only after a full disk has been ruled out.
  if (database_->is_busy()) {
    return "the custom dictionary is busy: another program is writing to it; try again";
  }
  return std::nullopt;
}

std::string CustomDictionaryError::describe() const {
  switch (kind_) {
    case Kind::Full:
      return "custom dictionary is full (max " + std::to_string(maximum_) + " entries)";
    case Kind::Unsearchable:
      return "could not derive search keys for " + reading_;
    // The maximum matters only for TooLong; a line break is reported without it.
    case Kind::Unfit: {
      const std::string text = field_ == Field::Reading ? "the reading" : "the Han text";
      if (flaw_ == Flaw::LineBreak) return text + " holds a line break";
      return text + " is longer than " + std::to_string(maximum_) + " characters";
    }
    case Kind::Database:
      // A Database error without its inner error gives empty text instead of reading an empty
      // optional.
      return database_ ? database_->describe() : std::string();
  }
  return {};
}

}  // namespace hoana::userdata::custom_dictionary

#include "engine/userdata/custom/custom_dictionary_error.h"

namespace hoana::userdata::custom_dictionary {

std::string CustomDictionaryError::describe() const {
  switch (kind_) {
    case Kind::Full:
      return "custom dictionary is full (max " + std::to_string(maximum_) + " entries)";
    case Kind::Unsearchable:
      return "could not derive search keys for " + reading_;
    case Kind::Unfit: {
      const std::string text = field_ == Field::Reading ? "the reading" : "the Han text";
      if (flaw_ == Flaw::LineBreak) return text + " holds a line break";
      return text + " is longer than " + std::to_string(maximum_) + " characters";
    }
    case Kind::Database:
      return database_ ? database_->describe() : std::string();
  }
  return {};
}

}  // namespace hoana::userdata::custom_dictionary

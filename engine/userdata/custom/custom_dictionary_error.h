// The error of every custom-dictionary operation.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/userdata/database_error.h"
#include "engine/userdata/sqlite.h"

namespace hoana::userdata::custom_dictionary {

using database::UserDataDatabaseError;

class CustomDictionaryError {
 public:
  enum class Kind { Full, Unsearchable, Unfit, Database };
  // Which text of an entry is unfit to be stored, and why.
  enum class Field { Reading, HanText };
  enum class Flaw { LineBreak, TooLong };

  static CustomDictionaryError full(std::size_t maximum) {
    CustomDictionaryError e{Kind::Full};
    e.maximum_ = maximum;
    return e;
  }
  static CustomDictionaryError unsearchable(std::string reading) {
    CustomDictionaryError e{Kind::Unsearchable};
    e.reading_ = std::move(reading);
    return e;
  }
  static CustomDictionaryError unfit(Field field, Flaw flaw, std::size_t most_characters) {
    CustomDictionaryError e{Kind::Unfit};
    e.field_ = field;
    e.flaw_ = flaw;
    e.maximum_ = most_characters;
    return e;
  }
  // Implicit, so that store jobs and transactions can answer their own errors directly.
  CustomDictionaryError(UserDataDatabaseError error)
      : kind_(Kind::Database), database_(std::move(error)) {}
  CustomDictionaryError(sqlite::SqliteError error)
      : CustomDictionaryError(UserDataDatabaseError::sqlite(std::move(error))) {}

  Kind kind() const { return kind_; }
  // The most entries (Full) or characters (Unfit, TooLong).
  std::size_t maximum() const { return maximum_; }
  const std::string& reading() const { return reading_; }
  // Present for Database.
  const std::optional<UserDataDatabaseError>& database() const { return database_; }
  std::string describe() const;
  // For a Database error the user can act on (a full disk, a store another program held): the
  // text that names the cause. Nothing for the others.
  std::optional<std::string> unwritable_cause() const;

 private:
  explicit CustomDictionaryError(Kind kind) : kind_(kind) {}

  Kind kind_;
  std::size_t maximum_ = 0;
  std::string reading_;
  Field field_ = Field::Reading;
  Flaw flaw_ = Flaw::LineBreak;
  std::optional<UserDataDatabaseError> database_;
};

}  // namespace hoana::userdata::custom_dictionary

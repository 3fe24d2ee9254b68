/*
 * Carries out the custom-dictionary page's work through the engine's user data and turns each
 * result into what the page shows. Saving and deleting share `written`, which maps an error to one
 * write-failure message, while an import sorts its errors into several messages. `fetch` instead
 * hands back the page itself or the error as text.
 */
#include "desktop/core/settings/custom_dictionary.h"

#include "engine/userdata/white_space.h"

namespace hoana::desktop_core::settings::custom_dictionary {

namespace user_data = engine::user_data;
using presentation::PageMessage;
using strings::generated::StringKey;

namespace {

template <typename T>
JobOutcome written(const user_data::Result<T>& result) {
  // Success yields a default JobOutcome, with no message set here.
  if (!result)
    return {PageMessage::failure(StringKey::i18n_desktop_customDictWriteFailed, result.error())};
  return {};
}

}  // namespace

std::expected<CustomEntryPage, std::string> fetch(const PageQuery& query) {
  auto entries = user_data::list_custom_page(query.filter, query.page, kPageSize);
  if (!entries) return std::unexpected(entries.error().describe());
  return std::move(*entries);
}

JobOutcome save_entry_job(std::string_view id, std::string_view roman, std::string_view hanji) {
  // Only the two texts are trimmed; the id is passed on as given.
  return written(user_data::save_custom_entry(id, userdata::text::trim_white_space(roman),
                                              userdata::text::trim_white_space(hanji)));
}

JobOutcome delete_entry_job(std::string_view id) {
  return written(user_data::delete_custom_entry(id));
}

JobOutcome delete_all_job() { return written(user_data::delete_all_custom_entries()); }

JobOutcome import_job(const std::filesystem::path& path) {
  const auto imported = user_data::import_custom_csv_file(path);
  if (imported) return {PageMessage::ImportResult{imported->imported, imported->skipped}};
  // Null when the error is of another kind, hence the test before each use below.
  const auto* refused = std::get_if<user_data::UserDataError::Refused>(&imported.error().kind());
  // Tested before the row count, so text that is not UTF-8 gets its own message whatever
  // `imported` holds.
  if (refused && refused->code == hoana::engine::CUSTOM_DICTIONARY_REFUSAL_NOT_UTF8) {
    return {PageMessage::NotUtf8{}};
  }
  // Rows stored before the refusal stay in the dictionary: the message says how many.
  if (refused && refused->imported > 0) {
    return {PageMessage::ImportCutShort{refused->imported, refused->detail}};
  }
  // Left for errors that are not refusals and for refusals that stored no rows.
  return {PageMessage::failure(StringKey::i18n_common_importFailed, imported.error())};
}

std::string export_file_name(std::string_view stamp) {
  return "hoana_custom_dictionary_" + std::string(stamp) + ".csv";
}

}  // namespace hoana::desktop_core::settings::custom_dictionary

// The custom-dictionary page's jobs, run on a worker thread.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "desktop/core/engine/user_data.h"
#include "desktop/core/settings/job_outcome.h"

namespace hoana::desktop_core::settings::custom_dictionary {

using engine::user_data::CustomEntryPage;

inline constexpr std::uint64_t kPageSize = 10;

// Ten entries of the query's page, or the error's text.
std::expected<CustomEntryPage, std::string> fetch(const PageQuery& query);
// Saves the reading and the Hanji without the white space around them.
JobOutcome save_entry_job(std::string_view id, std::string_view roman, std::string_view hanji);
JobOutcome delete_entry_job(std::string_view id);
JobOutcome delete_all_job();
JobOutcome import_job(const std::filesystem::path& path);

// "hoana_custom_dictionary_" + stamp + ".csv".
std::string export_file_name(std::string_view stamp);

}  // namespace hoana::desktop_core::settings::custom_dictionary

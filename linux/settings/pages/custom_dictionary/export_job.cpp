/*
 * Fetches the custom dictionary as CSV text and writes it onto the chosen path, turning an error
 * from either step into the same kind of message.
 */
#include "linux/settings/pages/custom_dictionary/export_job.h"

#include "desktop/core/engine/user_data.h"

namespace hoana::linux_settings::pages::custom_dictionary {

using desktop_core::settings::JobOutcome;
using desktop_core::settings::presentation::PageMessage;
using desktop_core::strings::generated::StringKey;

JobOutcome export_job(const std::filesystem::path& path, FileSystem& files) {
  const auto failure = [](const auto& error) {
    return JobOutcome{PageMessage::failure(StringKey::i18n_common_exportFailed, error), false};
  };
  const auto csv = desktop_core::engine::user_data::export_custom_csv();
  // Checked before any file is touched, so a failed fetch leaves the chosen path as it was.
  if (!csv) return failure(csv.error());
  if (auto written = replace_with(path, *csv, files); !written) return failure(written.error());
  return JobOutcome{std::nullopt, false};
}

}  // namespace hoana::linux_settings::pages::custom_dictionary

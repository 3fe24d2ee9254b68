// The export's work on a worker thread: the service's CSV text written onto the chosen path.
#pragma once

#include <filesystem>

#include "desktop/core/settings/job_outcome.h"
#include "linux/settings/pages/custom_dictionary/export_file.h"

namespace hoana::linux_settings::pages::custom_dictionary {

// Ends silently, with no reload; every failure is an "Export failed" message.
desktop_core::settings::JobOutcome export_job(const std::filesystem::path& path,
                                              FileSystem& files = system_files());

}  // namespace hoana::linux_settings::pages::custom_dictionary

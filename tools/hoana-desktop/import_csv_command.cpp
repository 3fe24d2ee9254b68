/*
 * Opens the user data of a directory, imports one CSV file into it and reports the counts. Opening
 * comes first, because the import call names no directory. A refusal by the engine is printed on
 * `out` as a result, whereas other failures go to `err`; both end with status 1.
 */
#include "tools/hoana-desktop/import_csv_command.h"

#include <filesystem>
#include <string>

#include "desktop/core/engine/user_data.h"

namespace hoana::desktop_tool {

namespace user_data = desktop_core::engine::user_data;

int import_csv_command(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err) {
  // The order is fixed: the option, its directory, then the file.
  if (args.size() != 3 || args[0] != "--data") {
    err << "hoana-desktop: import-csv takes --data DIR and a file\n"
        << "usage:" << kImportCsvUsage.substr(6);
    return 2;
  }
  const std::filesystem::path data(args[1]);
  if (!user_data::open(std::filesystem::absolute(data), desktop_core::DesktopPlatform::Linux)) {
    err << "hoana-desktop: the user data in " << data.string() << " did not open\n";
    return 1;
  }
  const auto imported = user_data::import_custom_csv_file(std::filesystem::path(args[2]));
  if (imported) {
    out << "imported=" << imported->imported << " skipped=" << imported->skipped << '\n';
    return 0;
  }
  if (const auto* refused =
          std::get_if<user_data::UserDataError::Refused>(&imported.error().kind())) {
    out << "refused " << static_cast<int>(refused->code);
    // Shown only after a partial import: code 3 after two stored rows gives "refused 3 imported=2
    // " and the detail.
    if (refused->imported > 0) out << " imported=" << refused->imported;
    out << ' ' << refused->detail << '\n';
    return 1;
  }
  err << "hoana-desktop: " << imported.error().describe() << '\n';
  return 1;
}

}  // namespace hoana::desktop_tool

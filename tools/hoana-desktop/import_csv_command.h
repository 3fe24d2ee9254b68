// "hoana-desktop import-csv …": imports a custom-word CSV file into the user data of a
// directory through the same client the settings program uses.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace hoana::desktop_tool {

inline constexpr std::string_view kImportCsvUsage =
    "       hoana-desktop import-csv --data DIR FILE\n";

// `args` follows the word "import-csv". Prints "imported=N skipped=M" and exits 0, or prints
// "refused " with the refusal code, "imported=N " when N rows were stored before the refusal,
// and the detail, and exits 1; 1 also when the user data did not open or the engine gave no
// answer, 2 for a wrong command line.
int import_csv_command(std::span<const std::string_view> args, std::ostream& out,
                       std::ostream& err);

}  // namespace hoana::desktop_tool

// The dictbuild program: `dictbuild --data DIR --out DIR [--dump] [--hold-out]`.
#pragma once

#include <cstdint>
#include <expected>
#include <iosfwd>
#include <optional>
#include <span>
#include <string_view>

#include "tools/dictbuild/dictionary_set.h"

namespace hoana::dictbuild {

// The build timestamp: SOURCE_DATE_EPOCH (decimal seconds) when it is set, else 0, never the
// clock, so that builds of the same sources are byte-identical.
std::expected<std::uint32_t, BuildError> build_timestamp(std::optional<std::string_view> epoch);

// Runs the program on its arguments (without the program name) and the value of
// SOURCE_DATE_EPOCH. Prints the summary (and with --dump every record, key, syllable and
// association) on out, errors on err. --hold-out builds without the corpus's held-out tenth.
// Returns the exit status: 0 built, 1 the build failed, 2 the command line is wrong.
int run(std::span<const std::string_view> args, std::optional<std::string_view> epoch,
        std::ostream& out, std::ostream& err);

}  // namespace hoana::dictbuild

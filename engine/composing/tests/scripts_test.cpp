// Every key script under tests/scripts, one test each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/composing/tests/key_script.h"

namespace hoana::composing {
namespace {

// The parameter is a script's bare name: "typing" runs tests/scripts/typing.keys.
class KeyScript : public ::testing::TestWithParam<std::string> {};

TEST_P(KeyScript, Runs) {
  testing::run_key_script(SOWLAN_SOURCE_DIR "/engine/composing/tests/scripts/" + GetParam() +
                          ".keys");
}

// The names are listed by hand, so a new script does not run until its name is added here.
INSTANTIATE_TEST_SUITE_P(Scripts, KeyScript,
                         ::testing::Values("typing", "commits", "keys", "generations", "candidates",
                                           "shipped", "user_words"));

}  // namespace
}  // namespace hoana::composing

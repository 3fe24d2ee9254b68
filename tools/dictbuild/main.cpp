// dictbuild: compiles the sources under data/ into the four dictionary files.
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/dictbuild/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  std::optional<std::string_view> epoch;
  if (const char* value = std::getenv("SOURCE_DATE_EPOCH")) epoch = value;
  return hoana::dictbuild::run(args, epoch, std::cout, std::cerr);
}

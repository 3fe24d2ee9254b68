// hoana-session: drives the Linux session layer from the shell. See tools/README.md.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/hoana-session/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return hoana::session_tool::run(args, std::cout, std::cerr);
}

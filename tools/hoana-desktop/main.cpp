// hoana-desktop: answers questions about the desktop core from the shell (chords, UI texts, the
// symbol table). See tools/README.md.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/hoana-desktop/commands.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return hoana::desktop_tool::run(args, std::cout, std::cerr);
}

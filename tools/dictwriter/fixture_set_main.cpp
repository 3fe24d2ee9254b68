// hoana-fixture-set TEXT DIR: writes the dictionary set described by TEXT into DIR.
#include <filesystem>
#include <iostream>

#include "tools/dictwriter/fixture_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: hoana-fixture-set TEXT DIR\n";
    return 2;
  }
  std::error_code ignored;
  std::filesystem::create_directories(argv[2], ignored);
  if (auto ok = hoana::dictwriter::write_fixture_set(argv[1], argv[2]); !ok) {
    std::cerr << "hoana-fixture-set: " << ok.error() << '\n';
    return 1;
  }
  return 0;
}

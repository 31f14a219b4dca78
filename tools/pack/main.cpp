// launcher-pack: the operator's tool that appends a product's configuration package to the
// launcher executable (see launcher_pack.h).
#include <iostream>
#include <string>
#include <vector>

#include "tools/pack/launcher_pack.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pack::RunLauncherPack(args, std::cout, std::cerr);
}

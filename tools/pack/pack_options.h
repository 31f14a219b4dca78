#pragma once
// The command line of launcher-pack.
#include <string>
#include <vector>

namespace pack {

struct PackOptions {
  enum class Command { pack, print, help, newProduct, run, deb, verifyRelease };
  Command command = Command::pack;
  bool replace = false;     // --replace: cut off a package the executable already carries
  std::string output;       // -o: where the packed executable goes; empty: the executable itself
  std::string executable;   // EXECUTABLE
  std::string configDir;    // CONFIG_DIR
  std::string printSource;  // --print FILE: a packed executable or a config directory
  std::string newDirectory; // new DIR: where the starter product goes
  std::string program;      // run CONFIG_DIR [PROGRAM]: the launcher to run the product with
  std::string package;      // deb --package: the Debian package's name
  std::string maintainer;   // deb --maintainer: "Name <address>"
  // verify-release PRODUCT: the release's files or addresses; empty: the product's own
  // update addresses.
  std::string product;
  std::string versionSource;     // --version-file
  std::string executableSource;  // --executable
  std::string signatureSource;   // --signature
};

// Parses the arguments (without the program name). False, with the reason in `error`, for a
// command line that is not a valid use.
bool ParseOptions(const std::vector<std::string>& args, PackOptions& options, std::string& error);

// The --help text.
std::string UsageText();

}  // namespace pack

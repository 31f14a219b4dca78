/*
 * Parses the command line into PackOptions and dispatches to the one command they select,
 * returning that command's exit status. A parse failure prints the reason and a --help hint to err
 * and returns kUsageError.
 */
#include "tools/pack/launcher_pack.h"

#include <ostream>

#include "tools/pack/deb_command.h"
#include "tools/pack/pack_command.h"
#include "tools/pack/pack_options.h"
#include "tools/pack/print_command.h"
#include "tools/pack/run_command.h"
#include "tools/pack/starter_product.h"
#include "tools/pack/verify_release_command.h"

namespace pack {

int RunLauncherPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PackOptions options;
  std::string error;
  if (!ParseOptions(args, options, error)) {
    err << "launcher-pack: " << error << "\nTry 'launcher-pack --help'.\n";
    return kUsageError;
  }
  switch (options.command) {
    case PackOptions::Command::help: out << UsageText(); return kDone;
    case PackOptions::Command::print: return PrintConfiguration(options.printSource, out, err);
    case PackOptions::Command::newProduct: return WriteStarterProduct(options.newDirectory, out, err);
    case PackOptions::Command::run: return RunProduct(options.configDir, options.program, err);
    case PackOptions::Command::deb: return PackDebian(options, err);
    case PackOptions::Command::verifyRelease: return VerifyRelease(options, out, err);
    // The pack command leaves the switch and reaches the PackProduct call below.
    case PackOptions::Command::pack: break;
  }
  return PackProduct(options, err);
}

}  // namespace pack

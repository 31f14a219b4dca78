#include "tools/pack/pack_options.h"

namespace pack {

std::string UsageText() {
  return "Usage: launcher-pack [--replace] [-o OUTPUT] EXECUTABLE CONFIG_DIR\n"
         "       launcher-pack deb -o OUTPUT.deb --package NAME --maintainer \"NAME <ADDRESS>\"\n"
         "                     [--replace] EXECUTABLE CONFIG_DIR\n"
         "       launcher-pack --print FILE\n"
         "       launcher-pack new DIR\n"
         "       launcher-pack run CONFIG_DIR [PROGRAM]\n"
         "       launcher-pack --help\n"
         "\n"
         "Appends the product's configuration directory CONFIG_DIR (its config/ directory, holding\n"
         "cg.txt and the PNG skins) to a copy of EXECUTABLE (Launcher.exe or the Linux launcher) as\n"
         "the configuration package. The product is checked first, as the program will read it;\n"
         "a product that would fail is refused and nothing is written. Pack before signing.\n"
         "\n"
         "  -o OUTPUT    write the packed executable to OUTPUT (default: replace EXECUTABLE)\n"
         "  --replace    cut off the package (and signature) EXECUTABLE already carries\n"
         "  --print FILE print the configuration of a packed executable or a config directory\n"
         "               as JSON, as the program parses it\n"
         "  --help       show this text\n"
         "\n"
         "  new DIR      write a documented starter product into DIR (config/ and pages/); it packs\n"
         "               and runs as it is\n"
         "  run CONFIG_DIR [PROGRAM]\n"
         "               check and pack the product into a temporary copy of PROGRAM (default: the\n"
         "               launcher beside launcher-pack), run it and remove the copy afterwards\n"
         "\n"
         "The product's format: docs/product.md. The program logs what it did to\n"
         "~/.local/state/NAME/launcher.log (Linux; $XDG_STATE_HOME when set) or\n"
         "%LOCALAPPDATA%\\NAME\\launcher.log (Windows), NAME being the executable's name.\n"
         "\n"
         "deb packs the Linux launcher EXECUTABLE with CONFIG_DIR and writes a Debian package:\n"
         "the program in /usr/lib/NAME/, the command /usr/bin/NAME that runs each player's own\n"
         "copy (which the self-update replaces), a menu entry with config/icon.png (or the\n"
         "built-in icon), and the packages the program loads as dependencies. The version is\n"
         "the product's [global] version. Strip EXECUTABLE before, never after packing.\n"
         "\n"
         "Exit status: 0 done, 1 product refused or input unreadable, 2 usage error.\n";
}

bool ParseOptions(const std::vector<std::string>& args, PackOptions& options, std::string& error) {
  options = {};
  if (!args.empty() && args[0] == "new") {
    if (args.size() != 2 || args[1].empty()) {
      error = "new needs exactly one DIR";
      return false;
    }
    options.command = PackOptions::Command::newProduct;
    options.newDirectory = args[1];
    return true;
  }
  if (!args.empty() && args[0] == "run") {
    if (args.size() < 2 || args.size() > 3 || args[1].empty()) {
      error = "run needs CONFIG_DIR and at most one PROGRAM";
      return false;
    }
    options.command = PackOptions::Command::run;
    options.configDir = args[1];
    if (args.size() == 3) options.program = args[2];
    return true;
  }
  const bool deb = !args.empty() && args[0] == "deb";
  bool print = false;
  bool outputGiven = false;
  std::vector<std::string> operands;
  bool optionsEnded = false;
  for (std::size_t i = deb ? 1 : 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options.command = PackOptions::Command::help;
      return true;
    } else if (arg == "--replace") {
      options.replace = true;
    } else if (arg == "--print") {
      print = true;
    } else if (deb && (arg == "--package" || arg == "--maintainer")) {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      (arg == "--package" ? options.package : options.maintainer) = args[++i];
    } else if (arg == "-o" || arg == "--output") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + arg + " needs a file name";
        return false;
      }
      options.output = args[++i];
      outputGiven = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (deb) {
    if (print || !outputGiven || options.package.empty() || options.maintainer.empty()) {
      error = "deb needs -o OUTPUT.deb, --package NAME and --maintainer \"NAME <ADDRESS>\"";
      return false;
    }
    options.command = PackOptions::Command::deb;
  }
  if (print) {
    if (options.replace || outputGiven) {
      error = "--print takes no other option";
      return false;
    }
    if (operands.size() != 1) {
      error = "--print needs exactly one FILE";
      return false;
    }
    options.command = PackOptions::Command::print;
    options.printSource = operands[0];
    return true;
  }
  if (operands.size() != 2) {
    error = operands.size() < 2 ? "EXECUTABLE and CONFIG_DIR are needed" : "too many arguments";
    return false;
  }
  options.executable = operands[0];
  options.configDir = operands[1];
  return true;
}

}  // namespace pack

/*
 * Turns launcher-pack's arguments into a PackOptions. ParseOptions resets the options and looks at
 * the first argument: new and run take fixed positional forms, verify-release has its own loop,
 * and everything else (plain pack, deb, --print) shares one loop. That loop sorts options from
 * operands and checks the combination afterwards. Both loops treat "-", the empty string and
 * anything after "--" as operands. A --help or -h returns the help command at once, whatever else
 * was given. On failure the function returns false with a reason in error, and the options may be
 * partly filled.
 */
#include "tools/pack/pack_options.h"

namespace pack {

// The forms listed here correspond to the branches of ParseOptions and ParseVerifyRelease below.
std::string UsageText() {
  return "Usage: launcher-pack [--replace] [-o OUTPUT] EXECUTABLE CONFIG_DIR\n"
         "       launcher-pack deb -o OUTPUT.deb --package NAME --maintainer \"NAME <ADDRESS>\"\n"
         "                     [--replace] EXECUTABLE CONFIG_DIR\n"
         "       launcher-pack --print FILE\n"
         "       launcher-pack new DIR\n"
         "       launcher-pack run CONFIG_DIR [PROGRAM]\n"
         "       launcher-pack verify-release PRODUCT [--version-file FILE|URL]\n"
         "                     [--executable FILE|URL] [--signature FILE|URL]\n"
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
         "  verify-release PRODUCT\n"
         "               check a release as a player's client running PRODUCT would (see below)\n"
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
         "verify-release runs the program's own acceptance rules on a release before it is\n"
         "published. PRODUCT is the packed executable players run now (the Linux launcher or a\n"
         "Windows Launcher.exe); the release is the version file, the new executable and, for a\n"
         "Linux product, its minisign signature, each a local file or an http(s) address. What is\n"
         "not given is fetched from PRODUCT's own update addresses (server, port, versionUrl,\n"
         "exeUrl and exeUrl + \".minisig\" in its cg.txt), with the program's limits. It prints each\n"
         "verdict with the reason a player's log would give, the signer (minisign key id, or the\n"
         "certificate's SHA-256 thumbprint) and what a player's client would do. Of a Windows\n"
         "signature it checks the form and the signer certificate; whether the signature is\n"
         "valid, Windows checks on the player's machine.\n"
         "\n"
         "Exit status: 0 done, 1 product refused or input unreadable, 2 usage error.\n"
         "verify-release: 0 a player's client would install the release, 1 it would refuse it or\n"
         "not update (or PRODUCT cannot be read), 3 it would try again at its next start\n"
         "(something could not be fetched or read).\n";
}

namespace {

// verify-release PRODUCT [--version-file X] [--executable X] [--signature X].
bool ParseVerifyRelease(const std::vector<std::string>& args, PackOptions& options, std::string& error) {
  std::vector<std::string> operands;
  bool optionsEnded = false;
  // The loop starts at 1 because args[0] is "verify-release" itself.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The target field is looked up before the branches so the three value options share one
    // handler. After "--" the first branch wins, so an option name there is still an operand.
    std::string* source = arg == "--version-file" ? &options.versionSource
                          : arg == "--executable" ? &options.executableSource
                          : arg == "--signature"  ? &options.signatureSource
                                                  : nullptr;
    // A lone "-" or an empty argument counts as an operand, not an option.
    if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
      operands.push_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      options.command = PackOptions::Command::help;
      return true;
    } else if (source != nullptr) {
      // The next argument is taken as the value even when it starts with "-". A value that is
      // missing or empty fails, for example "--signature" given last.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = "option " + arg + " needs a file or an address";
        return false;
      }
      // A repeated option is refused rather than the last one winning. This depends on
      // ParseOptions having reset the fields to empty.
      if (!source->empty()) {
        error = "option " + arg + " is given twice";
        return false;
      }
      *source = args[++i];
    } else {
      error = "unknown option " + arg + " for verify-release";
      return false;
    }
  }
  // For example, "verify-release a b" gives two operands and fails. The empty check catches a lone
  // "" operand.
  if (operands.size() != 1 || operands[0].empty()) {
    error = "verify-release needs exactly one PRODUCT";
    return false;
  }
  options.command = PackOptions::Command::verifyRelease;
  options.product = operands[0];
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, PackOptions& options, std::string& error) {
  // The reset ensures nothing from an earlier parse carries over. The duplicate checks in
  // ParseVerifyRelease rely on these fields starting empty.
  options = {};
  // Subcommand words are recognised only as the first argument; anywhere else "new" is an ordinary
  // operand.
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
    // For example, "run dir" and "run dir prog" pass, while "run" alone, "run ''" or "run a b c"
    // fail.
    if (args.size() < 2 || args.size() > 3 || args[1].empty()) {
      error = "run needs CONFIG_DIR and at most one PROGRAM";
      return false;
    }
    options.command = PackOptions::Command::run;
    options.configDir = args[1];
    if (args.size() == 3) options.program = args[2];
    return true;
  }
  if (!args.empty() && args[0] == "verify-release") return ParseVerifyRelease(args, options, error);
  // Of the first-word commands, only deb uses the general loop, and only for deb does the loop
  // skip args[0].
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
      // Repeating --replace or --print has no further effect.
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
  // deb sets its command and then continues to the operand check below, so it also needs
  // EXECUTABLE and CONFIG_DIR.
  if (deb) {
    // Combining --print with deb is refused here, together with a missing -o, --package or
    // --maintainer.
    if (print || !outputGiven || options.package.empty() || options.maintainer.empty()) {
      error = "deb needs -o OUTPUT.deb, --package NAME and --maintainer \"NAME <ADDRESS>\"";
      return false;
    }
    options.command = PackOptions::Command::deb;
  }
  if (print) {
    // --print accepts neither --replace nor -o, and takes exactly one operand instead of the usual
    // two.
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
    // For example, one operand reports the missing pair, and three report too many arguments.
    error = operands.size() < 2 ? "EXECUTABLE and CONFIG_DIR are needed" : "too many arguments";
    return false;
  }
  // Both plain pack and deb finish here. The command stays pack unless deb set it above.
  options.executable = operands[0];
  options.configDir = operands[1];
  return true;
}

}  // namespace pack

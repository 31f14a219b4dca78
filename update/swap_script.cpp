#include "update/swap_script.h"

#include "platform/path_names.h"

namespace update {
namespace {

// The directory part of a Windows path, with its last backslash; empty when there is none.
std::string DirectoryPartOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The batch script's paths are Windows paths: their directories end in a backslash.
constexpr const char* kBatchPathSeparator = "\\";
constexpr const char* kBatchBackupName = "Launcher_back_up.exe";
// The batch script's inputs.
constexpr const char* kExecutableVariable = "LAUNCHER_SWAP_EXECUTABLE";
constexpr const char* kDownloadVariable = "LAUNCHER_SWAP_DOWNLOAD";
constexpr const char* kNameVariable = "LAUNCHER_SWAP_NAME";
constexpr const char* kBackupVariable = "LAUNCHER_SWAP_BACKUP";

std::string BatchLine(const std::string& line) { return line + "\r\n"; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace

std::string BatchSwapScript(bool restart) {
  const std::string m = Quoted("%" + std::string(kExecutableVariable) + "%");
  const std::string t = Quoted("%" + std::string(kDownloadVariable) + "%");
  const std::string name = Quoted("%" + std::string(kNameVariable) + "%");
  const std::string backup = Quoted("%" + std::string(kBackupVariable) + "%");
  // The outcome, for the program started next.
  auto result = [&](std::string_view value) {
    return restart ? BatchLine("set \"" + std::string(kSwapResultVariable) + "=" + std::string(value) + "\"")
                   : std::string();
  };
  const std::string start = restart ? BatchLine(m) : std::string();

  std::string script = "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n";
  // Whether each step happened is read from the files themselves: the command interpreter
  // does not set an error level for every failed rename.
  script += result(kSwapNoDownload);
  script += BatchLine("if not exist " + t + " goto kept");
  script += result(kSwapExecutableKept);
  script += BatchLine("rename " + m + " " + Quoted(kBatchBackupName));
  script += BatchLine("if exist " + m + " goto kept");
  script += result(kSwapNotPlaced);
  script += BatchLine("rename  " + t + " " + name);
  script += BatchLine("if not exist " + m + " goto restore");
  script += result(kSwapInstalled);
  script += start;
  script += BatchLine("goto :eof");
  script += BatchLine(":restore");
  script += BatchLine("rename " + backup + " " + name);
  script += BatchLine(":kept");
  script += start;
  return script;
}

std::vector<std::pair<std::string, std::string>> BatchSwapVariables(const std::string& executable,
                                                                     const std::string& download) {
  return {{kExecutableVariable, executable},
          {kDownloadVariable, download},
          {kNameVariable, platform::FileNameOf(executable, kBatchPathSeparator)},
          {kBackupVariable, DirectoryPartOf(executable) + kBatchBackupName}};
}

std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            bool restart) {
  const std::string m = ShellQuoted(executable);
  const std::string t = ShellQuoted(download);
  const std::string b = ShellQuoted(backup);
  const std::string variable = kSwapResultVariable;
  std::string script = "sleep 1\n";
  // Ends the script with the outcome: the program at the executable's path takes its place
  // when a restart was asked for.
  if (restart) {
    script += "finish() { " + variable + "=$1; export " + variable + "; exec " + m + "; }\n";
  } else {
    script += "finish() { [ \"$1\" = " + std::string(kSwapInstalled) + " ]; exit; }\n";
  }
  script += "[ -f " + t + " ] || finish " + std::string(kSwapNoDownload) + "\n";
  script += "mv -f -- " + m + " " + b + " || finish " + std::string(kSwapExecutableKept) + "\n";
  script += "chmod 755 -- " + t + " && mv -f -- " + t + " " + m + " || { mv -f -- " + b + " " + m + "; finish " +
            std::string(kSwapNotPlaced) + "; }\n";
  script += "finish " + std::string(kSwapInstalled) + "\n";
  return script;
}

}  // namespace update

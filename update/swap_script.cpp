#include "update/swap_script.h"

#include "platform/path_names.h"
#include "update/swap_trial.h"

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
constexpr const char* kTrialVariable = "LAUNCHER_SWAP_TRIAL";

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
  const std::string trial = Quoted("%" + std::string(kTrialVariable) + "%");
  // The outcome, for the program started next.
  auto result = [&](std::string_view value) {
    return restart ? BatchLine("set \"" + std::string(kSwapResultVariable) + "=" + std::string(value) + "\"")
                   : std::string();
  };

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
  if (restart) {
    // The previous version, from the backup, starts the new one and watches it.
    script += BatchLine("set \"" + std::string(kWatchVariable) + "=%" + std::string(kExecutableVariable) + "%\"");
    script += BatchLine(backup);
  }
  script += BatchLine("goto :eof");
  script += BatchLine(":restore");
  script += BatchLine("rename " + backup + " " + name);
  script += BatchLine(":kept");
  script += BatchLine("if exist " + trial + " del " + trial);
  if (restart) script += BatchLine(m);
  return script;
}

std::vector<std::pair<std::string, std::string>> BatchSwapVariables(const std::string& executable,
                                                                     const std::string& download,
                                                                     const std::string& trialRecord) {
  return {{kExecutableVariable, executable},
          {kDownloadVariable, download},
          {kNameVariable, platform::FileNameOf(executable, kBatchPathSeparator)},
          {kBackupVariable, DirectoryPartOf(executable) + kBatchBackupName},
          {kTrialVariable, trialRecord}};
}

std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            const std::string& trialRecord, bool restart) {
  const std::string m = ShellQuoted(executable);
  const std::string t = ShellQuoted(download);
  const std::string b = ShellQuoted(backup);
  const std::string r = ShellQuoted(trialRecord);
  const std::string d = ShellQuoted(executable.substr(0, executable.find_last_of('/') + 1));
  const std::string result = kSwapResultVariable;
  const std::string watch = kWatchVariable;
  const std::string installed(kSwapInstalled);
  // Flushes files (or, where sync takes no names, everything) to the disk.
  const auto durable = [](const std::string& paths) { return "{ sync -- " + paths + " 2>/dev/null || sync; }"; };
  std::string script = "sleep 1\n";
  // Ends the script with the outcome: with a restart, the program that runs next takes
  // its place.
  if (restart) {
    script += "finish() {\n"
              "  " + result + "=$1; export " + result + "\n"
              "  if [ \"$1\" = " + installed + " ]; then " + watch + "=" + m + "; export " + watch + "; exec " + b +
              "; fi\n"
              "  rm -f -- " + r + "; exec " + m + "\n"
              "}\n";
  } else {
    script += "finish() { [ \"$1\" = " + installed + " ] && exit 0; rm -f -- " + r + "; exit 1; }\n";
  }
  script += "[ -f " + t + " ] || finish " + std::string(kSwapNoDownload) + "\n";
  script += "{ ln -f -- " + m + " " + b + " 2>/dev/null || cp -f -- " + m + " " + b + "; } && " + durable(b) +
            " || finish " + std::string(kSwapExecutableKept) + "\n";
  script += "chmod 755 -- " + t + " && " + durable(t) + " && mv -f -- " + t + " " + m + " || finish " +
            std::string(kSwapNotPlaced) + "\n";
  script += durable(d) + "\n";
  script += "finish " + installed + "\n";
  return script;
}

}  // namespace update

#include "update/swap_script.h"

namespace update {
namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The line as the command interpreter must read it back.
std::string EscapeBatchLine(const std::string& line) {
  std::string escaped;
  for (char c : line) {
    escaped += c;
    if (c == '\\' || c == '%') escaped += c;
  }
  return escaped + "\r\n";
}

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

std::string BatchSwapScript(const std::string& executable, const std::string& download, bool restart) {
  std::string script = "@ping 127.0.0.1 -n 2 -w 1000 > nul \r\n";
  script += EscapeBatchLine("rename " + Quoted(executable) + " " + Quoted("Launcher_back_up.exe"));
  script += EscapeBatchLine("rename  " + Quoted(download) + " " + Quoted(FileNameOf(executable)));
  if (restart) script += EscapeBatchLine(Quoted(executable));
  return script;
}

std::string ShellSwapScript(const std::string& executable, const std::string& download, const std::string& backup,
                            bool restart) {
  const std::string m = ShellQuoted(executable);
  const std::string t = ShellQuoted(download);
  const std::string b = ShellQuoted(backup);
  std::string script = "sleep 1\n";
  script += "mv -f -- " + m + " " + b + " || exit 1\n";
  script += "chmod 755 -- " + t + " && mv -f -- " + t + " " + m + " || { mv -f -- " + b + " " + m + "; exit 1; }\n";
  if (restart) script += "exec " + m + "\n";
  return script;
}

}  // namespace update

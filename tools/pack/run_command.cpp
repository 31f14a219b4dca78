#include "tools/pack/run_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "platform/files.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/pack_command.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// The launcher beside this tool: in the same directory once installed, or where the build
// tree puts it (tools/pack/launcher-pack and app/launcher).
std::string DefaultProgram() {
  const fs::path self = platform::ExecutablePath();
  if (self.empty()) return {};
  for (const fs::path& candidate : {self.parent_path() / "launcher", self.parent_path() / ".." / ".." / "app" / "launcher"}) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace

int RunProduct(const std::string& configDir, const std::string& program, std::ostream& err) {
  PackOptions options;
  options.configDir = configDir;
  options.executable = program.empty() ? DefaultProgram() : program;
  if (options.executable.empty()) {
    err << "launcher-pack: no launcher found beside launcher-pack; name it: launcher-pack run CONFIG_DIR PROGRAM\n";
    return kUsageError;
  }
  std::string pattern = (fs::temp_directory_path() / "launcher-run-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    err << "launcher-pack: cannot make a temporary directory\n";
    return kRefused;
  }
  const fs::path temporary = pattern;
  // The copy keeps the program's name: its log and desktop entry are named after it.
  options.output = (temporary / fs::path(options.executable).filename()).string();
  std::error_code ignored;
  const int packed = PackProduct(options, err);
  if (packed != kDone) {
    fs::remove_all(temporary, ignored);
    return packed;
  }
  err << "launcher-pack: starting " << options.output << "\n";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(temporary.c_str()) == 0) execl(options.output.c_str(), options.output.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  fs::remove_all(temporary, ignored);
  if (!waited) {
    err << "launcher-pack: cannot start " << options.executable << "\n";
    return kRefused;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace pack

/*
 * Runs a product preview on Linux. It picks the launcher (named, or found beside the tool) and
 * refuses a loadable program that DescribeProgram does not mark as ELF. It then packs the program
 * with the configuration into a fresh temporary directory, runs the packed copy from there, waits
 * for it, and removes the directory. The result is the child's exit status, 128 plus the signal
 * number when a signal ended it, or the packing or refusal code.
 */
#include "tools/pack/run_command.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>

#include "platform/files.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/executable_image.h"
#include "tools/pack/pack_command.h"
#include "tools/pack/product_check.h"

namespace pack {
namespace {

namespace fs = std::filesystem;

// The launcher beside this tool: in the same directory once installed, or where the build
// tree puts it (tools/pack/launcher-pack and app/launcher).
std::string DefaultProgram() {
  const fs::path self = platform::ExecutablePath();
  if (self.empty()) return {};
  // The installed location is tried before the build tree, and the first regular file found wins.
  for (const fs::path& candidate : {self.parent_path() / "launcher", self.parent_path() / ".." / ".." / "app" / "launcher"}) {
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate.lexically_normal().string();
  }
  return {};
}

}  // namespace

int RunProduct(const std::string& configDir, const std::string& program, std::ostream& err) {
  PackOptions options;
  options.command = PackOptions::Command::run;
  options.configDir = configDir;
  options.executable = program.empty() ? DefaultProgram() : program;
  if (options.executable.empty()) {
    err << "launcher-pack: no launcher found beside launcher-pack; name it: launcher-pack run CONFIG_DIR PROGRAM\n";
    return kUsageError;
  }
  // Only the Linux program runs here; a Windows one would fail to start without a word.
  std::string error;
  ExecutableImage image;
  // A program that cannot be loaded is not refused here, and packing goes ahead.
  if (image.Load(options.executable, error) && !DescribeProgram(image.Bytes()).elf) {
    err << "launcher-pack: " << options.executable
        << " is a Windows program, which cannot run here; run previews with the Linux launcher (leave PROGRAM out "
           "to use the one beside launcher-pack, or name build/linux/app/launcher). To try the Windows program, "
           "pack it (launcher-pack -o MyGame.exe "
        << options.executable << " " << configDir << ") and start MyGame.exe on Windows or with wine\n";
    return kRefused;
  }
  std::string pattern = (fs::temp_directory_path() / "launcher-run-XXXXXX").string();
  // mkdtemp replaces the Xs in place, so pattern then holds the created path.
  if (mkdtemp(pattern.data()) == nullptr) {
    err << "launcher-pack: cannot make a temporary directory\n";
    return kRefused;
  }
  const fs::path temporary = pattern;
  std::error_code ignored;
  // The copy keeps the program's name: its log and desktop entry are named after it.
  options.output = (temporary / fs::path(options.executable).filename()).string();
  const int packed = PackProduct(options, err);
  if (packed != kDone) {
    // Every path after mkdtemp removes the temporary directory.
    fs::remove_all(temporary, ignored);
    return packed;
  }
  err << "launcher-pack: starting " << options.output << "\n";
  // The child tells why exec failed through a pipe that a successful exec closes.
  int reasons[2] = {-1, -1};
  // O_CLOEXEC closes the write end on a successful exec, so the parent's read gets 0. A failed
  // exec sends errno, so the read gets sizeof(int).
  if (pipe2(reasons, O_CLOEXEC) != 0) {
    fs::remove_all(temporary, ignored);
    err << "launcher-pack: cannot start " << options.executable << ": " << std::strerror(errno) << "\n";
    return kRefused;
  }
  const pid_t child = fork();
  if (child == 0) {
    close(reasons[0]);
    // The child runs inside the temporary directory. When chdir fails, its errno is the one
    // reported.
    if (chdir(temporary.c_str()) == 0) execl(options.output.c_str(), options.output.c_str(), static_cast<char*>(nullptr));
    const int failure = errno;
    [[maybe_unused]] const ssize_t written = write(reasons[1], &failure, sizeof failure);
    // _exit skips the exit handlers and stdio flushing the child inherited from the parent.
    _exit(127);
  }
  // The parent must close its write end, or its read would never see end of file.
  close(reasons[1]);
  int execFailure = 0;
  ssize_t got = 0;
  // When fork fails, child is -1, so the read is skipped and waited stays false.
  if (child > 0) {
    do {
      got = read(reasons[0], &execFailure, sizeof execFailure);
    } while (got < 0 && errno == EINTR);
  }
  close(reasons[0]);
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  fs::remove_all(temporary, ignored);
  if (!waited || got == static_cast<ssize_t>(sizeof execFailure)) {
    err << "launcher-pack: cannot start " << options.executable;
    if (got == static_cast<ssize_t>(sizeof execFailure)) err << ": " << std::strerror(execFailure);
    err << "\n";
    return kRefused;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Example: exit code 3 returns 3, and SIGTERM (15) returns 143.
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace pack

// The swap script run for real by the command interpreter (Wine's cmd here): whatever goes
// wrong, the executable's path holds a program that runs; with a restart, the program there
// starts and is told the outcome. The "program" is a stand-in that records its starts.
// Also: the script's text for paths outside the console's code page, and a held download
// that another copy's clean-up leaves alone.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/files.h"
#include "platform/held_file.h"
#include "platform/script_text.h"
#include "tests/support/win32/test_files.h"
#include "update/swap_script.h"
#include "update/update_leftovers.h"

namespace {

using namespace win32_testing;

std::string StandinBytes(const std::string& mark) {
  const std::string standin = platform::ExecutablePath();
  const std::string bytes =
      ReadWholeFile(standin.substr(0, standin.find_last_of('\\') + 1) + "swap_standin.exe");
  return bytes + "\nSTANDIN-MARK:" + mark + "\n";
}

// The mark of a stand-in's bytes ("old", "new"), or "none".
std::string MarkOf(const std::string& bytes) {
  const std::string tag = "\nSTANDIN-MARK:";
  const std::size_t at = bytes.rfind(tag);
  if (at == std::string::npos) return "none";
  return bytes.substr(at + tag.size(), bytes.find('\n', at + tag.size()) - at - tag.size());
}

// A file opened as another program would hold it: readable, but neither renamed nor deleted.
class OpenElsewhere {
 public:
  explicit OpenElsewhere(const std::string& path)
      : file_(CreateFileW(PathOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~OpenElsewhere() { CloseHandle(file_); }
  bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE file_;
};

// Writes the script as the program does and runs it hidden with its variables, as the
// program starts it; waits for the command interpreter to end.
void RunScript(const std::string& scriptPath, const std::string& executable, const std::string& download,
               const std::string& trial, bool restart) {
  const std::optional<std::string> text = platform::ScriptText(update::BatchSwapScript(restart));
  ASSERT_TRUE(text.has_value());
  WriteWholeFile(scriptPath, *text);
  for (const auto& variable : update::BatchSwapVariables(executable, download, trial)) {
    platform::PutEnvironmentVariable(variable.first, variable.second);
  }
  std::wstring commandLine = L"\"" + PathOf(scriptPath).wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // A console of its own, as the windowed program's script gets.
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                             nullptr, &startup, &process));
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

enum class Fault { none, downloadMissing, targetOpen, downloadOpen };

struct SwapCase {
  const char* name;
  const char* directory;  // UTF-8, inside the test's temporary directory
  Fault fault;
  bool restart;
  const char* program;  // what Launcher.exe holds afterwards
  const char* started;  // the line the stand-in records, empty when nothing starts
};

// Installed with a restart, the previous version starts from the backup to watch the new
// one; after a failure the program at the executable's path starts again.

TEST(BatchSwapUnderCmd, EveryOutcomeLeavesAWorkingExecutable) {
  const SwapCase cases[] = {
      // (Not "%": Wine's cmd expands a variable's value once more, Windows' does not.)
      {"installed", "swap & (co)", Fault::none, true, "new", "old installed"},
      {"installed, no restart", "plain", Fault::none, false, "new", ""},
      {"download missing", "plain", Fault::downloadMissing, true, "old", "old no-download"},
      {"download missing, no restart", "plain", Fault::downloadMissing, false, "old", ""},
      {"target held open", "held target", Fault::targetOpen, true, "old", "old executable-kept"},
      {"download held open", "held download", Fault::downloadOpen, true, "old", "old download-not-placed"},
      {"download held open, no restart", "plain", Fault::downloadOpen, false, "old", ""},
      // Paths in the console's code page (Wine's is 437) and outside it.
      {"accented path", "Caf\xC3\xA9 swap", Fault::none, true, "new", "old installed"},
      {"chinese path", "\xE6\xB8\xB8\xE6\x88\x8F \xE5\x90\xAF\xE5\x8A\xA8", Fault::none, true, "new",
       "old installed"},
      {"chinese path, download held open", "\xE6\xB8\xB8\xE6\x88\x8F", Fault::downloadOpen, true, "old",
       "old download-not-placed"},
  };
  const std::string oldProgram = StandinBytes("old");
  const std::string newProgram = StandinBytes("new");
  for (const SwapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir temp;
    const std::string dir = temp / c.directory;
    const std::string executable = dir + "\\Launcher.exe";
    const std::string download = dir + "\\-42Launcher.exe";
    const std::string backup = dir + "\\Launcher_back_up.exe";
    const std::string trial = dir + "\\Launcher_update.trial";
    WriteWholeFile(executable, oldProgram);
    WriteWholeFile(trial, "record");
    if (c.fault != Fault::downloadMissing) WriteWholeFile(download, newProgram);
    {
      std::unique_ptr<OpenElsewhere> held;
      if (c.fault == Fault::targetOpen) held = std::make_unique<OpenElsewhere>(executable);
      if (c.fault == Fault::downloadOpen) held = std::make_unique<OpenElsewhere>(download);
      ASSERT_TRUE(held == nullptr || held->IsOpen());
      RunScript(dir + "\\Launcher_update.bat", executable, download, trial, c.restart);
    }
    const std::string program = ReadWholeFile(executable);
    EXPECT_EQ(MarkOf(program), c.program);
    EXPECT_TRUE(program == oldProgram || program == newProgram) << "a whole program";
    if (c.fault == Fault::none) {
      EXPECT_EQ(MarkOf(ReadWholeFile(backup)), "old");
    } else {
      EXPECT_FALSE(platform::FileExists(backup));
      EXPECT_EQ(platform::FileExists(download), c.fault != Fault::downloadMissing);
    }
    EXPECT_EQ(platform::FileExists(trial), c.fault == Fault::none) << "a failed swap ends the trial";
    const std::string started = ReadWholeFile(dir + "\\started.txt");
    EXPECT_EQ(started, *c.started ? std::string(c.started) + "\n" : std::string());
  }
}

// The script's bytes in the console's code page (Wine's is 437); nothing for text it cannot
// hold. The swap script itself is plain ASCII, whatever the paths.
TEST(BatchScriptText, InTheConsoleCodePage) {
  ASSERT_EQ(GetOEMCP(), 437u);
  EXPECT_EQ(platform::ScriptText("rename \"C:\\Games\"\r\n"), "rename \"C:\\Games\"\r\n");
  EXPECT_EQ(platform::ScriptText("\"C:\\Caf\xC3\xA9\"\r\n"), "\"C:\\Caf\x82\"\r\n");  // é in 437
  EXPECT_EQ(platform::ScriptText("\"C:\\\xE6\xB8\xB8\xE6\x88\x8F\"\r\n"), std::nullopt);
  EXPECT_EQ(platform::ScriptText("\xFF\xFE"), std::nullopt);  // not UTF-8
  for (const bool restart : {true, false}) {
    const std::string script = update::BatchSwapScript(restart);
    EXPECT_EQ(platform::ScriptText(script), script);
  }
}

// A download held for a waiting swap is not removed by another copy's clean-up.
TEST(HeldDownload, AnotherCopysCleanUpLeavesIt) {
  TempDir temp;
  const std::string download = temp / "17Launcher.exe";
  WriteWholeFile(download, "verified");
  std::unique_ptr<platform::HeldFile> hold = platform::HeldFile::Hold(download);
  ASSERT_NE(hold, nullptr);
  update::RemoveUnfinishedDownloads(temp / "", {"Launcher.exe"});
  EXPECT_TRUE(platform::FileExists(download));
  EXPECT_EQ(ReadWholeFile(download), "verified");
  hold.reset();
  update::RemoveUnfinishedDownloads(temp / "", {"Launcher.exe"});
  EXPECT_FALSE(platform::FileExists(download));
}

// A download held from its creation is written by its own process, and another copy's
// clean-up leaves it.
TEST(HeldDownload, HeldFromItsCreationWhileItIsWritten) {
  TempDir temp;
  const std::string download = temp / "23Launcher.exe";
  std::unique_ptr<platform::HeldFile> hold = platform::HeldFile::Create(download);
  ASSERT_NE(hold, nullptr);
  WriteWholeFile(download, "half of it");
  update::RemoveUnfinishedDownloads(temp / "", {"Launcher.exe"});
  EXPECT_EQ(ReadWholeFile(download), "half of it");
  hold.reset();
  update::RemoveUnfinishedDownloads(temp / "", {"Launcher.exe"});
  EXPECT_FALSE(platform::FileExists(download));
}

}  // namespace

// launcher-pack packs only the launcher program: any other executable, whatever its kind,
// is refused by packing, by --print and by deb, naming the file; the program itself, built
// here, is accepted, packed or not.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "configuration/config_package.h"
#include "tests/pack/pack_fixture.h"

namespace pack_test {
namespace {

struct IdentityCase {
  const char* name;
  std::function<Bytes()> make;
  const char* message;  // empty: accepted
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

// An executable with no mark in its image, followed by bytes that carry one: appended data
// (an earlier package, a signature) is not the program.
Bytes MarkOnlyAfterTheImage() {
  const Bytes marked = MinimalPe(false);
  Bytes file = WithoutProgramMark(marked);
  file.insert(file.end(), marked.begin(), marked.end());
  return file;
}

// The program stripped as release builds ship it: the mark is loaded data and stays.
Bytes StrippedProgram() {
  TempDir temp;
  const fs::path stripped = temp.path() / "launcher";
  const std::string command = std::string("objcopy --strip-all '") + LAUNCHER_PROGRAM + "' '" + stripped.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("objcopy failed: " + command);
  return ReadFile(stripped);
}

const IdentityCase kAccepted[] = {
    {"TheBuiltProgram", [] { return ReadFile(LAUNCHER_PROGRAM); }, ""},
    {"TheBuiltProgramStripped", StrippedProgram, ""},
    {"TheBuiltProgramPacked", nullptr, ""},  // made by packing the program first
};

const IdentityCase kRefused[] = {
    {"SystemProgram", [] { return ReadFile("/bin/ls"); }, "is not a launcher program: its image does not carry"},
    {"LauncherPackItself", [] { return ReadFile(LAUNCHER_PACK_BINARY); },
     "is not a launcher program: its image does not carry"},
    {"TinyElf", [] { return WithoutProgramMark(ElfProgram({"libc.so.6"})); },
     "is not a launcher program: its image does not carry"},
    {"WindowsI686", [] { return WithoutProgramMark(MinimalPe(false)); },
     "is not a launcher program: its image does not carry"},
    {"WindowsX64", [] { return WithoutProgramMark(MinimalPe(true)); },
     "is not a launcher program: its image does not carry"},
    {"MarkOnlyAfterTheImage", MarkOnlyAfterTheImage, "is not a launcher program: its image does not carry"},
    {"TextFile", [] { return ToBytes("#!/bin/sh\necho launcher\n"); },
     "is not a launcher program: not a Windows (PE) or Linux (ELF) executable"},
};

class ProgramIdentity : public testing::TestWithParam<IdentityCase> {
 protected:
  void SetUp() override {
    WriteGoodProduct(configDir_);
    if (GetParam().make) {
      WriteFile(executable_, GetParam().make());
    } else {
      WriteFile(executable_, ReadFile(LAUNCHER_PROGRAM));
      ASSERT_EQ(RunPack({executable_.string(), configDir_.string()}).status, 0);
    }
  }
  bool Accepted() const { return GetParam().message[0] == '\0'; }
  // The refusal names the file and says why.
  void ExpectRefused(const RunResult& run, const char* command) {
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.err.find(executable_.string() + " " + GetParam().message), std::string::npos)
        << command << ": " << run.err;
  }

  TempDir temp_;
  fs::path configDir_ = temp_.path() / "config";
  fs::path executable_ = temp_.path() / "program";
  fs::path output_ = temp_.path() / "packed";
};

TEST_P(ProgramIdentity, PackingTakesOnlyTheLauncherProgram) {
  const Bytes before = ReadFile(executable_);
  const RunResult run = RunPack({"--replace", "-o", output_.string(), executable_.string(), configDir_.string()});
  if (Accepted()) {
    ASSERT_EQ(run.status, 0) << run.err;
    configuration::ConfigPackage package;
    EXPECT_EQ(package.OpenFile(output_.string()), configuration::ConfigPackage::OpenResult::ok);
  } else {
    ExpectRefused(run, "pack");
    EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(output_));
  }
  EXPECT_EQ(ReadFile(executable_), before);
}

TEST_P(ProgramIdentity, PrintReadsOnlyTheLauncherProgram) {
  // Whatever follows the image is a product only in the program: give each file one.
  if (!Accepted()) {
    ASSERT_EQ(RunPack({"--replace", "-o", output_.string(), LAUNCHER_PROGRAM, configDir_.string()}).status, 0);
    const Bytes packed = ReadFile(output_);
    const Bytes program = ReadFile(LAUNCHER_PROGRAM);
    Bytes file = ReadFile(executable_);
    file.insert(file.end(), packed.begin() + static_cast<std::ptrdiff_t>(program.size()), packed.end());
    WriteFile(executable_, file);
  } else {
    ASSERT_EQ(RunPack({"--replace", executable_.string(), configDir_.string()}).status, 0);
  }
  const RunResult run = RunPack({"--print", executable_.string()});
  if (Accepted()) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"global\""), std::string::npos) << run.out;
  } else {
    ExpectRefused(run, "--print");
    EXPECT_EQ(run.out, "");
  }
}

// The program's own Debian package is made and installed by pack.deb_install.
class OtherProgram : public ProgramIdentity {};

TEST_P(OtherProgram, DebRefusesIt) {
  const fs::path deb = temp_.path() / "game.deb";
  const RunResult run = RunPack({"deb", "-o", deb.string(), "--package", "mygame", "--maintainer",
                                 "A <a@example.com>", executable_.string(), configDir_.string()});
  ExpectRefused(run, "deb");
  EXPECT_FALSE(fs::exists(deb));
}

std::string CaseName(const testing::TestParamInfo<IdentityCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Accepted, ProgramIdentity, testing::ValuesIn(kAccepted), CaseName);
INSTANTIATE_TEST_SUITE_P(Refused, ProgramIdentity, testing::ValuesIn(kRefused), CaseName);
INSTANTIATE_TEST_SUITE_P(Refused, OtherProgram, testing::ValuesIn(kRefused), CaseName);

// A packed program is still the program: packing it again is refused only for the package
// it carries, and --replace packs it anew.
TEST(ProgramIdentityRepack, APackedProgramIsRepackedOnlyWithReplace) {
  TempDir temp;
  const fs::path configDir = temp.path() / "config";
  const fs::path program = temp.path() / "launcher";
  WriteGoodProduct(configDir);
  WriteFile(program, ReadFile(LAUNCHER_PROGRAM));
  ASSERT_EQ(RunPack({program.string(), configDir.string()}).status, 0);
  const Bytes packed = ReadFile(program);

  const RunResult again = RunPack({program.string(), configDir.string()});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("already carries a configuration package; give --replace"), std::string::npos)
      << again.err;
  EXPECT_EQ(again.err.find("is not a launcher program"), std::string::npos) << again.err;
  EXPECT_EQ(ReadFile(program), packed);

  EditConfig(configDir, "closeMsg=", "closeMsg=Again ");
  const RunResult replaced = RunPack({"--replace", program.string(), configDir.string()});
  EXPECT_EQ(replaced.status, 0) << replaced.err;
  const RunResult printed = RunPack({"--print", program.string()});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_NE(printed.out.find("Again "), std::string::npos) << printed.out;
}

// The packing tool itself, started as an operator starts it.
TEST(ProgramIdentityCommand, TheToolPacksTheProgramAndRefusesASystemProgram) {
  TempDir temp;
  WriteGoodProduct(temp.path() / "config");
  const struct {
    const char* name;
    const char* executable;
    int status;
    const char* message;
  } cases[] = {
      {"the built program", LAUNCHER_PROGRAM, 0, "launcher-pack: packed "},
      {"/bin/ls", "/bin/ls", 1, "/bin/ls is not a launcher program: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path output = temp.path() / "packed";
    fs::remove(output);
    const std::string command = std::string("'") + LAUNCHER_PACK_BINARY + "' -o '" + output.string() + "' '" +
                                c.executable + "' '" + (temp.path() / "config").string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string said;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) said.append(buffer, got);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(fs::exists(output), c.status == 0);
  }
}

}  // namespace
}  // namespace pack_test

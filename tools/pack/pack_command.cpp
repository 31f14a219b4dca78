/*
 * Packs a product into an executable by building the whole result in memory, writing it under a
 * temporary name and renaming it into place. PackProduct first loads the executable and settles
 * the output path, then reads and checks the product, refusing before anything is written when a
 * check fails. Any data already after the image is cut off only with --replace. The image copy
 * gets its Windows identity, the archive is built, and SetPeChecksum is given both. The temporary
 * file is read back through ConfigPackage before Commit, so a package the program could not open
 * never replaces the target.
 */
#include "tools/pack/pack_command.h"

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <ostream>

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "tools/pack/archive_writer.h"
#include "tools/pack/executable_image.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/output_file.h"
#include "tools/pack/product_check.h"
#include "tools/pack/product_files.h"
#include "tools/pack/windows_product.h"

namespace pack {
namespace {

using configuration::ConfigPackage;

// Each refusal path returns this value straight away, so the exit status is always kRefused.
int Refuse(std::ostream& err, const std::string& text) {
  err << "launcher-pack: error: " << text << "\nlauncher-pack: nothing was written\n";
  return kRefused;
}

// Reads the written file back through the program's own package reader: every entry must
// come back as it went in, and the package must start where the image ends.
bool ReadsBack(const std::string& path, std::size_t imageEnd, const ProductFiles& files, std::string& error) {
  ConfigPackage package;
  // The offset is compared as well, so a package found anywhere but right after the written image
  // counts as a failure.
  if (package.OpenFile(path) != ConfigPackage::OpenResult::ok || package.PackageOffset() != imageEnd) {
    error = "the written file does not open as a packed executable";
    return false;
  }
  for (const auto& [name, entry] : files.entries) {
    // An entry that is missing, or read back with a different size or different bytes, fails the
    // whole check.
    const std::optional<configuration::ByteBuffer> read = package.ReadEntry(name, configuration::kMaxPictureEntryBytes);
    // The size check comes first, and memcmp is skipped for empty entries, where data() may be
    // null.
    if (!read || read->size() != entry.bytes.size() ||
        (read->size() > 0 && std::memcmp(read->data(), entry.bytes.data(), read->size()) != 0)) {
      error = "the written package does not give back " + name;
      return false;
    }
  }
  return true;
}

// Where the packed executable goes: -o, or the executable itself (through a symbolic link
// to the file it names).
std::string OutputPath(const PackOptions& options) {
  // An explicit -o is used as given, without resolving symbolic links.
  if (!options.output.empty()) return options.output;
  std::error_code failure;
  // canonical follows every link, so packing in place targets the file a link names. When
  // resolving fails, for instance because the path is missing, the path is used unchanged.
  const std::filesystem::path resolved = std::filesystem::canonical(options.executable, failure);
  return failure ? options.executable : resolved.string();
}

// An existing output must be a regular file: the packed executable takes its place.
bool OutputAcceptable(const std::string& path, std::string& error) {
  std::error_code failure;
  // symlink_status does not follow links, so a symbolic link is accepted without looking at what
  // it names. A path that is missing or cannot be inspected is also accepted here, and the write
  // decides later.
  const std::filesystem::file_status status = std::filesystem::symlink_status(path, failure);
  if (failure || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status) ||
      std::filesystem::is_symlink(status)) {
    return true;
  }
  // For example, a directory gives "PATH: not a regular file but a directory; ...", while other
  // kinds such as devices or sockets leave out the directory clause.
  error = path + ": not a regular file" + (std::filesystem::is_directory(status) ? " but a directory" : "") +
          "; the packed executable cannot take its place";
  return false;
}

}  // namespace

int PackProduct(const PackOptions& options, std::ostream& err) {
  std::string error;
  // The executable and the output first: what cannot be packed into is refused at once.
  ExecutableImage image;
  if (!image.Load(options.executable, error)) return Refuse(err, error);
  // Both the executable and the output are settled before the product directory is read, so
  // unusable targets are refused before the longer work.
  const std::string outputPath = OutputPath(options);
  if (!OutputAcceptable(outputPath, error)) return Refuse(err, error);

  ProductFiles files;
  if (!ReadProductDirectory(options.configDir, files, error)) return Refuse(err, error);

  TargetProgram program = DescribeProgram(image.Bytes());
  // Only the run command marks the target as a preview, and CheckProduct sees this through
  // program.
  program.preview = options.command == PackOptions::Command::run;
  const Findings findings = CheckProduct(files, program);
  // All warnings and errors are printed before deciding, so a single run reports every problem at
  // once.
  for (const std::string& warning : findings.warnings) err << "launcher-pack: warning: " << warning << "\n";
  for (const std::string& problem : findings.errors) err << "launcher-pack: error: " << problem << "\n";
  if (!findings.errors.empty()) {
    err << "launcher-pack: the product is refused (" << findings.errors.size()
        << (findings.errors.size() == 1 ? " problem" : " problems") << "); nothing was written\n";
    return kRefused;
  }

  if (image.AppendedSize() > 0) {
    ConfigPackage existing;
    // The original executable is probed, not outputPath, to tell a real package from unknown
    // trailing bytes. Both cases need --replace.
    const bool packed = existing.OpenFile(options.executable) == ConfigPackage::OpenResult::ok;
    const std::string what = packed
                                 ? "already carries a configuration package"
                                 : "has " + std::to_string(image.AppendedSize()) + " bytes after its image";
    if (!options.replace) {
      return Refuse(err, options.executable + ": " + what + "; give --replace to cut it off and pack anew");
    }
    err << "launcher-pack: " << options.executable << ": " << what << "; cutting it off\n";
    image.CutAppended();
  }

  // This is a copy, so the identity and checksum edits below leave image unchanged.
  std::vector<std::uint8_t> executable = image.Bytes();
  if (!WriteWindowsIdentity(executable, files, outputPath, err, error)) {
    return Refuse(err, options.executable + ": " + error);
  }
  std::vector<std::uint8_t> archive;
  if (!BuildArchive(files, archive, error)) return Refuse(err, error);
  SetPeChecksum(executable, archive);

  // The output takes the executable's permission bits: & 07777 keeps rwx, setuid, setgid and
  // sticky and drops the file-type bits. For example, st_mode 0100755 gives 0755.
  struct stat executableInfo {};
  if (::stat(options.executable.c_str(), &executableInfo) != 0) {
    return Refuse(err, options.executable + ": cannot read the file's mode");
  }
  OutputFile output;
  // The chain stops at the first failing step, with its reason in error. By OutputFile's contract,
  // an uncommitted temporary file is removed when output goes out of scope.
  if (!output.Create(outputPath, executableInfo.st_mode & 07777, error) ||
      !output.Write(executable, error) || !output.Write(archive, error) || !output.Close(error)) {
    return Refuse(err, error);
  }
  // The read-back runs against the temporary path before Commit, so a failure leaves the target
  // untouched. executable.size() is where the package must begin.
  if (!ReadsBack(output.TemporaryPath(), executable.size(), files, error))
    return Refuse(err, "internal error: " + error);
  if (!output.Commit(error)) return Refuse(err, error);
  err << "launcher-pack: packed " << files.entries.size() << " files (" << archive.size() << " bytes) into "
      << outputPath << "\n";
  return kDone;
}

}  // namespace pack

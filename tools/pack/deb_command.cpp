/*
 * Turns a product into a Debian package. PackDebian checks the package name and maintainer, runs
 * the ordinary packing into a temporary file through PackedProgram, reads the product's
 * configuration again for title, version and icon, and derives Depends and Recommends from the
 * libraries the packed program needs. It then builds data.tar.gz and control.tar.gz, wraps them
 * with debian-binary in an ar archive and writes the result through OutputFile. Each refusal goes
 * through Refuse and returns before the output is written.
 */
#include "tools/pack/deb_command.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <utility>

#include "configuration/launcher_config.h"
#include "configuration/png_size.h"
#include "tools/pack/deb_archive.h"
#include "tools/pack/deb_contents.h"
#include "tools/pack/deb_relations.h"
#include "tools/pack/default_icon.h"
#include "tools/pack/elf_needs.h"
#include "tools/pack/executable_image.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/output_file.h"
#include "tools/pack/pack_command.h"
#include "tools/pack/product_files.h"

namespace pack {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The returned kRefused is what PackDebian returns as its status.
int Refuse(std::ostream& err, const std::string& text) {
  err << "launcher-pack: error: " << text << "\nlauncher-pack: nothing was written\n";
  return kRefused;
}

// Copies the characters as bytes, with no terminating zero.
Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The packed program, made by the ordinary packing into a file that lives as long as this.
class PackedProgram {
 public:
  // The error_code overload keeps a failed removal from throwing out of the destructor; path_ is
  // empty when Make never got a file.
  ~PackedProgram() {
    if (!path_.empty()) std::filesystem::remove(path_, unused_);
  }
  bool Make(const PackOptions& options, std::ostream& err, int& status) {
    std::string pattern = (std::filesystem::temp_directory_path() / "launcher-pack-deb-XXXXXX").string();
    // mkstemp replaces the XXXXXX in the string in place; only the name is kept, so the descriptor
    // is closed and PackProduct writes the file itself.
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
      status = Refuse(err, "cannot create a temporary file");
      return false;
    }
    ::close(fd);
    path_ = pattern;
    // The copy is forced to plain packing into the temporary path, whatever command the caller
    // asked for.
    PackOptions packing = options;
    packing.command = PackOptions::Command::pack;
    packing.output = path_;
    // PackProduct's status is handed back unchanged, so a refusal there becomes PackDebian's
    // result.
    status = PackProduct(packing, err);
    return status == kDone;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::error_code unused_;
};

// The standard sizes of the hicolor theme: an icon goes to the largest its size reaches.
unsigned HicolorSize(std::uint32_t size) {
  // Searched from largest down: a size of 300 gives 256, 20 gives 16, and anything under 16 also
  // falls back to 16.
  const unsigned sizes[] = {512, 256, 192, 128, 96, 64, 48, 32, 24, 22, 16};
  for (const unsigned standard : sizes) {
    if (size >= standard) return standard;
  }
  return 16;
}

std::time_t PackageTime() {
  // Reproducible builds set SOURCE_DATE_EPOCH; the package then does not change with the clock.
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long value = std::strtoll(epoch, &end, 10);
    // Only a whole non-negative decimal value is used; "12x", "-5" or an empty value fall back to
    // the current time.
    if (*end == '\0' && value >= 0) return static_cast<std::time_t>(value);
  }
  return std::time(nullptr);
}

}  // namespace

int PackDebian(const PackOptions& options, std::ostream& err) {
  // Every text the package holds is printed by dpkg, apt and man as it stands: no control
  // character may come with it (nor is such a value repeated to the terminal here).
  const std::pair<const char*, const std::string*> given[] = {{"--package", &options.package},
                                                              {"--maintainer", &options.maintainer}};
  for (const auto& [option, value] : given) {
    // Checked before any message below repeats these values to the terminal.
    if (const std::string control = ControlCharacterIn(*value); !control.empty()) {
      return Refuse(err, std::string(option) + ": holds a control character (" + control +
                             "), which no field of a package may");
    }
  }
  if (!IsDebPackageName(options.package)) {
    return Refuse(err, "--package " + options.package +
                           ": a package name is lower-case letters, digits, '+', '-' and '.', starting with a "
                           "letter or digit, at least two characters");
  }
  if (!IsDebMaintainer(options.maintainer)) {
    return Refuse(err, "--maintainer \"" + options.maintainer + "\": give \"Name <address>\"");
  }

  // Packing first: it checks the product and names whatever would stop the program.
  PackedProgram program;
  int status = kDone;
  if (!program.Make(options, err, status)) return status;

  // The product's title, version and icon, from the configuration that was just packed.
  ProductFiles files;
  std::string error;
  if (!ReadProductDirectory(options.configDir, files, error)) return Refuse(err, error);
  // The packing above has already accepted this configuration, so a missing or unparsable text
  // here means the directory changed in between.
  const ProductEntry* text = files.Find(kConfigText);
  configuration::LauncherConfig config;
  if (text == nullptr || !config.LoadConfigData(reinterpret_cast<const char*>(text->bytes.data()), text->bytes.size()) ||
      !config.ParseConfig()) {
    return Refuse(err, options.configDir + ": config/cg.txt changed while packing");
  }

  DebProduct product;
  product.package = options.package;
  product.maintainer = options.maintainer;
  product.version = config.Global().version;
  product.title = config.Global().title;
  if (const std::string control = ControlCharacterIn(product.title); !control.empty()) {
    return Refuse(err, "config/cg.txt: [global] title holds a control character (" + control +
                           "), which no field of a package may");
  }
  if (!IsDebVersion(product.version)) {
    return Refuse(err, "config/cg.txt: [global] version \"" + product.version +
                           "\" cannot be a package version (digits and dots, such as 1.30)");
  }

  Bytes programBytes;
  // The packed program is the executable with the product appended, hence the summed limit.
  if (!ReadFileBytes(program.path(), kMaxExecutableBytes + kMaxProductBytes, programBytes, error)) return Refuse(err, error);
  ElfNeeds needs;
  if (!ReadElfNeeds(programBytes, needs, error)) return Refuse(err, options.executable + ": " + error);
  std::vector<std::string> libraries = needs.libraries;
  // Libraries opened at run time are added to the linked ones, skipping any already listed, so
  // each reaches DebRelationsFor once.
  for (const std::string& library : LibrariesOpenedAtRunTime(programBytes)) {
    if (std::find(libraries.begin(), libraries.end(), library) == libraries.end()) libraries.push_back(library);
  }
  DebRelations relations;
  if (!DebRelationsFor(libraries, relations, error)) return Refuse(err, options.executable + ": " + error);
  product.architecture = needs.architecture;
  product.depends = relations.depends;
  product.recommends = relations.recommends;

  const ProductEntry* productIcon = files.Find("config/icon.png");
  const std::span<const std::uint8_t> builtIn = DefaultIconPng();
  // Without config/icon.png the built-in icon is packaged.
  Bytes icon = productIcon != nullptr ? productIcon->bytes : Bytes(builtIn.begin(), builtIn.end());
  const std::optional<configuration::PictureSize> iconSize = configuration::PngSize(icon.data(), icon.size());
  if (!iconSize) return Refuse(err, "config/icon.png: not a PNG picture");

  const std::time_t when = PackageTime();
  const std::string& name = product.package;
  Bytes changelog, manual;
  if (!Gzip(BytesOf(ChangelogText(product, when)), changelog, error) ||
      !Gzip(BytesOf(ManualPage(product)), manual, error)) {
    return Refuse(err, error);
  }
  // The smaller side picks the theme directory: a 300×200 picture gives 192, so the icon goes
  // under "192x192".
  const unsigned iconDirectory = HicolorSize(std::min(iconSize->width, iconSize->height));
  const std::string iconSizeText = std::to_string(iconDirectory) + "x" + std::to_string(iconDirectory);
  std::vector<ArchiveFile> data;
  data.push_back({"usr/bin/" + name, 0755, BytesOf(CommandScript(product))});
  data.push_back({"usr/lib/" + name + "/" + name, 0755, std::move(programBytes)});
  data.push_back({"usr/share/applications/" + name + ".desktop", 0644, BytesOf(MenuEntry(product))});
  data.push_back({"usr/share/doc/" + name + "/changelog.gz", 0644, std::move(changelog)});
  data.push_back({"usr/share/doc/" + name + "/copyright", 0644, BytesOf(CopyrightText(product, when))});
  data.push_back({"usr/share/icons/hicolor/" + iconSizeText + "/apps/" + name + ".png", 0644, std::move(icon)});
  data.push_back({"usr/share/man/man6/" + name + ".6.gz", 0644, std::move(manual)});
  std::uint64_t bytes = 0;
  // Each file is rounded up to whole KiB: 1 byte counts 1024, 1025 bytes count 2048, an empty file
  // counts 0; the sum in KiB is what ControlText receives.
  for (const ArchiveFile& file : data) bytes += (file.bytes.size() + 1023) / 1024 * 1024;
  product.installedKiB = bytes / 1024;

  Bytes dataArchive, controlArchive, package;
  if (!TarGz(data, when, dataArchive, error)) return Refuse(err, error);
  std::vector<ArchiveFile> control;
  control.push_back({"control", 0644, BytesOf(ControlText(product))});
  if (!TarGz(control, when, controlArchive, error)) return Refuse(err, error);
  std::vector<ArchiveFile> members;
  // debian-binary, control.tar.gz, data.tar.gz is the member order a Debian package requires.
  members.push_back({"debian-binary", 0644, BytesOf("2.0\n")});
  members.push_back({"control.tar.gz", 0644, std::move(controlArchive)});
  members.push_back({"data.tar.gz", 0644, std::move(dataArchive)});
  if (!ArArchive(members, when, package, error)) return Refuse(err, error);

  OutputFile output;
  // The chain stops at the first failing step, and Commit is reached only after every byte is
  // written and the file closed.
  if (!output.Create(options.output, 0644, error) || !output.Write(package, error) || !output.Close(error) ||
      !output.Commit(error)) {
    return Refuse(err, error);
  }
  err << "launcher-pack: wrote " << options.output << " (" << name << " " << product.version << ", "
      << product.architecture << ")\n";
  return kDone;
}

}  // namespace pack

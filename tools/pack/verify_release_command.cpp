#include "tools/pack/verify_release_command.h"

#include <sodium.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "configuration/config_package.h"
#include "configuration/image_end.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "platform/file_digest.h"
#include "platform/file_stream.h"
#include "tools/pack/executable_image.h"
#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_pack.h"
#include "update/certificate_table_check.h"
#include "update/download_limits.h"
#include "update/download_verifier.h"
#include "update/file_downloader.h"
#include "update/minisign.h"
#include "update/release_version.h"
#include "update/signer_certificate.h"
#include "update/small_file.h"
#include "update/update_settings.h"
#include "update/update_urls.h"
#include "update/version_line.h"
#include "update/version_number.h"

namespace pack {
namespace {

namespace fs = std::filesystem;
using Kind = update::ReleaseVerdict::Kind;
using Bytes = std::vector<std::uint8_t>;

// The Windows program's refusals (its signature check runs on Windows only).
constexpr const char* kNotSigned = update::kRunningProgramNotSigned;
constexpr const char* kNoValidSignature = update::kNoValidCodeSignature;
constexpr const char* kOtherCertificate = update::kSignedByAnotherCertificate;

// A fresh directory for the downloads, removed with them.
class WorkDirectory {
 public:
  WorkDirectory() {
    std::error_code failure;
    const fs::path temporary = fs::temp_directory_path(failure);
    if (failure) return;
    std::string pattern = (temporary / "launcher-verify-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~WorkDirectory() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return (fs::path(path_) / name).string(); }

 private:
  std::string path_;
};

// The product players run now: which system's program, its settings and its whole file.
struct Product {
  bool windows = false;
  configuration::GlobalSettings global;
  Bytes bytes;
};

// Reads the packed executable at `path` and its configuration as the program reads its own.
bool ReadProduct(const std::string& path, Product& product, std::string& error) {
  ExecutableImage image;
  if (!image.Load(path, error)) return false;
  configuration::ConfigPackage package;
  if (package.OpenFile(path) != configuration::ConfigPackage::OpenResult::ok) {
    error = path + ": no package: it is not a packed product";
    return false;
  }
  const std::optional<configuration::ByteBuffer> text =
      package.ReadEntry("config/cg.txt", configuration::kMaxConfigTextBytes);
  if (!text) {
    error = path + ": the package holds no readable config/cg.txt";
    return false;
  }
  configuration::LauncherConfig config;
  if (!config.LoadConfigData(reinterpret_cast<const char*>(text->data()), text->size()) || !config.ParseConfig()) {
    error = path + ": its config/cg.txt cannot be read as the program reads it";
    return false;
  }
  product.windows = image.Bytes()[0] == 'M';
  product.global = config.Global();
  product.bytes = image.Bytes();
  return true;
}

// Where a file of the release comes from: a local file or an address; by default the
// product's own update address for it (empty when the product names no server).
struct Source {
  std::string where;
  bool address = true;
};

bool IsAddress(std::string_view text) {
  const auto startsWith = [text](std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
  };
  return startsWith("http://") || startsWith("https://");
}

Source SourceOf(const std::string& given, const configuration::GlobalSettings& global, const std::string& serverPath) {
  if (!given.empty()) return {given, IsAddress(given)};
  return {update::BuildUrl(global.server, global.port, serverPath), true};
}

std::string Describe(const Source& source) {
  return source.where.empty() ? "no address (the product names no update server)" : source.where;
}

// Words before why a file is not had: a local file stands for the file served.
const char* NotFetched(const Source& source) { return source.address ? "not fetched: " : "would not be fetched: "; }

// A file of the release as a player's client would get it: the local file, or why the
// client would not get it (in the program's words); `error` set for a local file that is
// not there to check.
struct Obtained {
  std::string path;
  std::string failure;
  bool error = false;
};

// Fetches an address with the program's limits into `localPath`; a local file is taken as
// it is, except that one larger than those limits fails as its download would.
Obtained Obtain(const Source& source, const platform::HttpDownloadLimits& limits, const std::string& localPath,
                std::ostream& err) {
  if (source.address) {
    update::FileDownloader download(source.where, localPath, limits);
    if (!download.Download()) return {{}, download.Failure()};
    return {localPath, {}};
  }
  std::error_code failure;
  const bool regular = fs::is_regular_file(source.where, failure);
  const std::uintmax_t size = regular ? fs::file_size(source.where, failure) : 0;
  std::FILE* file = regular && !failure ? platform::OpenFile(source.where, "rb") : nullptr;
  if (file == nullptr) {
    err << "launcher-pack: error: " << source.where << ": not a file that can be read\n";
    return {{}, {}, true};
  }
  std::fclose(file);
  if (size > limits.maxBytes) {
    return {{}, update::DescribeDownloadFailure({platform::HttpDownloadResult::tooLarge, 0}, limits)};
  }
  return {source.where, {}};
}

std::string Sha256Thumbprint(const Bytes& certificate) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, certificate.data(), certificate.size());
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const unsigned char byte : hash) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// A Windows executable's signer certificate, as far as it can be read without the system.
struct Signer {
  enum class State { notSigned, unreadable, found };
  State state = State::notSigned;
  Bytes certificate;
};

Signer SignerOf(const Bytes& file) {
  const std::optional<configuration::CertificateTable> table =
      configuration::FindCertificateTable(file.data(), file.size());
  if (!table) return {};
  if (table->offset == 0 || std::uint64_t{table->offset} + table->size > file.size()) {
    return {Signer::State::unreadable, {}};
  }
  std::optional<Bytes> certificate = update::SignerCertificate(file.data() + table->offset, table->size);
  if (!certificate) return {Signer::State::unreadable, {}};
  return {Signer::State::found, std::move(*certificate)};
}

std::string CertificateText(const Bytes& certificate) { return "certificate SHA-256 " + Sha256Thumbprint(certificate); }

// The last line: what a player's client would do, and the exit status that says it.
int Outcome(std::ostream& out, Kind kind, const std::string& reason, const std::string& installNote = {}) {
  switch (kind) {
    case Kind::accepted: out << "a player's client would install it" << installNote << "\n"; return kDone;
    case Kind::refused: out << "a player's client would refuse it: " << reason << "\n"; return kRefused;
    case Kind::unchecked:
      out << "a player's client would try again at its next start: " << reason << "\n";
      return kTryAgain;
  }
  return kRefused;
}

const char* VerdictWord(Kind kind) {
  switch (kind) {
    case Kind::accepted: return "accepted";
    case Kind::refused: return "refused";
    case Kind::unchecked: return "not checked";
  }
  return "refused";
}

// The release-version binding's line; `reached` false when the program would stop at the
// signature before it.
void ShowRelease(std::ostream& out, const std::string& problem, const std::string& offered, bool reached) {
  out << "release: ";
  if (problem.empty()) {
    out << "accepted: the file is version " << offered << ", as offered";
  } else {
    out << "refused: " << problem;
  }
  if (!reached) out << " (the program checks this only once the signature is accepted)";
  out << "\n";
}

// Shows where the signature comes from and which key made it (the signature's own key id,
// whoever the product trusts). False for a local file that is not there to check.
bool ShowSignature(std::ostream& out, std::ostream& err, const Source& source, const WorkDirectory& work) {
  const Obtained shown = Obtain(source, update::kSignatureLimits, work.File("shown.minisig"), err);
  if (shown.error) return false;
  out << "signature: from " << Describe(source);
  if (shown.path.empty()) {
    out << " (" << NotFetched(source) << shown.failure << ")\n";
    return true;
  }
  const std::string text =
      update::ReadFileStart(shown.path, update::minisign::kMaxSignatureFileBytes).value_or(std::string());
  const std::optional<update::minisign::Signature> signature = update::minisign::ParseSignature(text);
  if (signature) {
    out << " (made with key id " << update::minisign::KeyIdText(signature->keyId) << ")\n";
  } else {
    out << " (not a minisign signature)\n";
  }
  return true;
}

// The signature of a Linux release: the update library's verifier, with the signature from
// the source given or the product's own address.
int CheckLinuxRelease(std::ostream& out, std::ostream& err, const PackOptions& options, const Product& product,
                      const update::UpdateSettings& settings, const WorkDirectory& work, const std::string& release,
                      const std::string& offered) {
  const Source source = SourceOf(options.signatureSource, product.global, product.global.exeUrl + ".minisig");
  if (!ShowSignature(out, err, source, work)) return kRefused;
  const update::SignatureSource signature =
      source.address ? update::SignatureSource{source.where, work.File("release.minisig")}
                     : update::SignatureSource{{}, source.where};
  const update::DownloadVerifier verifier(settings, signature);
  const update::ReleaseVerdict verdict = verifier.Check(release, offered);
  // Check answers the first verdict that is not an acceptance: the signature's, else the
  // release version's, which is worked out again here to show it in either case.
  const std::string versionProblem =
      update::ReleaseVersionProblem(update::PackagedVersion(release), offered, settings.localVersion);
  const bool signatureHolds =
      verdict.Accepted() || (verdict.kind == Kind::refused && !versionProblem.empty() && verdict.reason == versionProblem);
  if (signatureHolds) {
    out << "signature: accepted, " << verifier.TrustedSigner() << "\n";
  } else {
    out << "signature: " << VerdictWord(verdict.kind) << ": " << verdict.reason << "\n";
  }
  ShowRelease(out, versionProblem, offered, signatureHolds);
  return Outcome(out, verdict.kind, verdict.reason);
}

// The signature of a Windows release, as far as it can be judged without Windows: the
// certificate table's form (the update library's check) and the signer certificate against
// the running program's; then the release version.
int CheckWindowsRelease(std::ostream& out, const Signer& running, const update::UpdateSettings& settings,
                        const std::string& release, const std::string& offered) {
  Bytes file;
  std::string unused;
  if (!ReadFileBytes(release, update::kExecutableLimits.maxBytes, file, unused)) {
    return Outcome(out, Kind::unchecked, "the downloaded file cannot be read");
  }
  update::ReleaseVerdict verdict{Kind::accepted, {}};
  if (std::string problem = update::CertificateTableProblem(file.data(), file.size()); !problem.empty()) {
    verdict = {Kind::refused, problem};
    out << "signature: refused: " << problem << "\n";
  } else {
    const Signer signer = SignerOf(file);
    if (signer.state == Signer::State::notSigned) {
      verdict = {Kind::refused, kNoValidSignature};
      out << "signature: refused: " << kNoValidSignature << " (the file is not signed)\n";
    } else if (signer.state == Signer::State::unreadable) {
      verdict = {Kind::refused, kNoValidSignature};
      out << "signature: refused: " << kNoValidSignature
          << " (no signer certificate can be read from its signature block)\n";
    } else if (signer.certificate != running.certificate) {
      verdict = {Kind::refused, kOtherCertificate};
      out << "signature: refused: " << kOtherCertificate << " (" << CertificateText(signer.certificate)
          << "; the running program's: " << CertificateText(running.certificate) << ")\n";
    } else {
      out << "signature: signer accepted, " << CertificateText(signer.certificate)
          << " (the running program's); whether the signature is valid, Windows checks on the player's "
             "machine, not this tool\n";
    }
  }
  const std::string versionProblem =
      update::ReleaseVersionProblem(update::PackagedVersion(release), offered, settings.localVersion);
  ShowRelease(out, versionProblem, offered, verdict.Accepted());
  if (verdict.Accepted() && !versionProblem.empty()) verdict = {Kind::refused, versionProblem};
  return Outcome(out, verdict.kind, verdict.reason, ", provided Windows finds its signature valid (not checked here)");
}

}  // namespace

int VerifyRelease(const PackOptions& options, std::ostream& out, std::ostream& err) {
  Product product;
  std::string error;
  if (!ReadProduct(options.product, product, error)) {
    err << "launcher-pack: error: " << error << "\n";
    return kRefused;
  }
  if (product.windows && !options.signatureSource.empty()) {
    err << "launcher-pack: --signature is for a Linux product: a Windows release carries its signature inside "
           "the executable\n";
    return kUsageError;
  }
  if (sodium_init() < 0) {
    err << "launcher-pack: error: libsodium cannot be initialised\n";
    return kRefused;
  }
  const WorkDirectory work;
  if (work.path().empty()) {
    err << "launcher-pack: error: cannot make a temporary directory\n";
    return kRefused;
  }
  const configuration::GlobalSettings& global = product.global;
  update::UpdateSettings settings;
  settings.versionPath = global.versionUrl;
  settings.exePath = global.exeUrl;
  settings.server = global.server;
  settings.localVersion = global.version;
  settings.port = global.port;
  settings.workDir = work.path();
  settings.updateKey = global.updateKey;

  // Who the running program trusts: its update key, or its own signer certificate.
  out << "product: " << options.product << " (" << (product.windows ? "Windows" : "Linux") << " program, version "
      << global.version << "; ";
  Signer running;
  std::string noneAccepted;
  if (product.windows) {
    running = SignerOf(product.bytes);
    if (running.state == Signer::State::unreadable) {
      out << "signed, but its signer certificate cannot be read here)\n";
      err << "launcher-pack: error: " << options.product
          << ": no signer certificate can be read from its signature block\n";
      return kRefused;
    }
    if (running.state == Signer::State::found) {
      out << "signed with " << CertificateText(running.certificate) << ")\n";
    } else {
      noneAccepted = kNotSigned;
      out << "not signed)\n";
    }
  } else {
    const update::DownloadVerifier verifier(settings, {});
    noneAccepted = verifier.WhyNoneCanBeAccepted();
    out << (noneAccepted.empty() ? "trusts " + verifier.TrustedSigner() : noneAccepted) << ")\n";
  }

  // The version file: the program reads its first line and goes on only for a newer version.
  const Source versionSource = SourceOf(options.versionSource, global, global.versionUrl);
  out << "version file: from " << Describe(versionSource) << "\n";
  const Obtained versionFile = Obtain(versionSource, update::kVersionFileLimits, work.File("version"), err);
  if (versionFile.error) return kRefused;
  if (versionFile.path.empty()) {
    out << "version file: " << NotFetched(versionSource) << versionFile.failure << "\n";
    return Outcome(out, Kind::unchecked, "version file not fetched: " + versionFile.failure);
  }
  const std::optional<std::string> start = update::ReadFileStart(versionFile.path, update::kVersionLineBytes);
  if (!start) return Outcome(out, Kind::unchecked, "the downloaded version file cannot be opened");
  const std::string offered = update::FirstVersionLine(*start);
  const bool newer = update::IsNewer(update::ParseVersion(offered), update::ParseVersion(global.version));
  out << "version file: offers " << offered << " (running " << global.version << "): "
      << (newer ? "newer" : "not newer") << "\n";
  if (!newer) {
    out << "a player's client would not update: version " << global.version << " is current (the server offers "
        << offered << ")\n";
    return kRefused;
  }
  if (const std::string problem = update::OfferedVersionProblem(offered); !problem.empty()) {
    out << "version file: refused: " << problem << "\n";
    return Outcome(out, Kind::refused, problem);
  }
  // A program that can accept nothing does not fetch the executable.
  if (!noneAccepted.empty()) {
    out << "signature: refused: " << noneAccepted << "\n";
    return Outcome(out, Kind::refused, noneAccepted);
  }

  // The new executable, and which file it is (the player's log names it the same way).
  const Source executableSource = SourceOf(options.executableSource, global, global.exeUrl);
  out << "executable: from " << Describe(executableSource) << "\n";
  const Obtained executable = Obtain(executableSource, update::kExecutableLimits, work.File("release"), err);
  if (executable.error) return kRefused;
  if (executable.path.empty()) {
    out << "executable: " << NotFetched(executableSource) << executable.failure << "\n";
    return Outcome(out, Kind::unchecked, "download failed: " + executable.failure);
  }
  const std::optional<platform::FileDigest> digest = platform::FileSha256(executable.path);
  if (!digest) return Outcome(out, Kind::unchecked, "the downloaded file cannot be read");
  out << "executable: " << digest->size << " bytes, SHA-256 " << digest->sha256 << "\n";

  if (product.windows) return CheckWindowsRelease(out, running, settings, executable.path, offered);
  return CheckLinuxRelease(out, err, options, product, settings, work, executable.path, offered);
}

}  // namespace pack

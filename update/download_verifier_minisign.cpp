#include <cstdio>
#include <optional>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "update/download_verifier.h"
#include "update/file_downloader.h"
#include "update/minisign.h"
#include "update/update_urls.h"

namespace update {
namespace {

// The whole file, or nothing when it cannot be read or is longer than `limit`.
std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit) {
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  bool ok = true;
  for (;;) {
    const std::size_t read = std::fread(buffer, 1, sizeof(buffer), file);
    bytes.append(buffer, read);
    if (bytes.size() > limit) ok = false;
    if (read < sizeof(buffer) || !ok) break;
  }
  if (std::ferror(file)) ok = false;
  std::fclose(file);
  if (!ok) return std::nullopt;
  return bytes;
}

constexpr std::size_t kMaxExecutableBytes = std::size_t{1} << 30;

}  // namespace

bool DownloadVerifier::CanAcceptAny() const { return minisign::ParsePublicKey(settings_.updateKey).has_value(); }

bool DownloadVerifier::Accepts(const std::string& path) const {
  const std::optional<minisign::PublicKey> key = minisign::ParsePublicKey(settings_.updateKey);
  if (!key) return false;

  const std::string signaturePath = TemporaryName(settings_.workDir, stamp_, settings_.exePath + ".minisig");
  FileDownloader download(BuildUrl(settings_.server, settings_.port, settings_.exePath + ".minisig"),
                          signaturePath);
  if (!download.Download()) return false;
  const std::optional<std::string> signatureText = ReadWholeFile(signaturePath, minisign::kMaxSignatureFileBytes);
  platform::RemoveFile(signaturePath);
  if (!signatureText) return false;
  const std::optional<minisign::Signature> signature = minisign::ParseSignature(*signatureText);
  if (!signature) return false;

  const std::optional<std::string> executable = ReadWholeFile(path, kMaxExecutableBytes);
  return executable && minisign::Verify(*key, *signature, *executable);
}

}  // namespace update

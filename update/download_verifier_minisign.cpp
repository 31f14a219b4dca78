/*
 * Linux side of DownloadVerifier, in the minisign format. The update key comes from the settings,
 * and the signature text comes from a local file or from a download that is deleted once read. The
 * executable is hashed with BLAKE2b-512 in 64 KiB pieces and checked against that text. A missing
 * key, or a signature text that does not parse, is refused; a signature that cannot be read or
 * fetched, or an executable that cannot be read, leaves the release unchecked. Key ids are added
 * to a refusal so the log shows which key signed it.
 */
#include <sodium.h>

#include <cstdio>
#include <optional>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "update/download_limits.h"
#include "update/download_verifier.h"
#include "update/file_downloader.h"
#include "update/minisign.h"
#include "update/small_file.h"

namespace update {
namespace {

using Kind = ReleaseVerdict::Kind;

// The file's BLAKE2b-512 hash, read in pieces: the executable is never held whole.
std::optional<minisign::Hash> HashOfFile(const std::string& path) {
  if (sodium_init() < 0) return std::nullopt;
  std::FILE* file = platform::OpenFile(path, "rb");
  if (file == nullptr) return std::nullopt;
  crypto_generichash_state state;
  minisign::Hash hash{};
  // No key and an output length of 64 bytes: the unkeyed BLAKE2b-512 hash that VerifyHash checks a
  // prehashed signature against.
  crypto_generichash_init(&state, nullptr, 0, hash.size());
  unsigned char buffer[65536];
  std::size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0) crypto_generichash_update(&state, buffer, read);
  // fread returns 0 both at the end of the file and on an error; ferror tells the two apart, so a
  // half-read file gives no hash.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  crypto_generichash_final(&state, hash.data(), hash.size());
  return hash;
}

}  // namespace

std::string DownloadVerifier::WhyNoneCanBeAccepted() const {
  return minisign::ParsePublicKey(settings_.updateKey) ? std::string() : "no usable update key (updateKey) is configured";
}

std::string DownloadVerifier::TrustedSigner() const {
  const std::optional<minisign::PublicKey> key = minisign::ParsePublicKey(settings_.updateKey);
  return key ? "key id " + minisign::KeyIdText(key->keyId) : std::string();
}

ReleaseVerdict DownloadVerifier::CheckSignature(const std::string& path) const {
  const std::optional<minisign::PublicKey> key = minisign::ParsePublicKey(settings_.updateKey);
  if (!key) return {Kind::refused, "no usable update key (updateKey) is configured"};

  // A signature that cannot be fetched is no verdict on the release: it may be published a
  // little after the executable, or a server may not be in step yet.
  std::optional<std::string> signatureText;
  if (signature_.url.empty()) {
    // One byte more than a signature may hold tells a file that is too long.
    signatureText = ReadFileStart(signature_.localPath, minisign::kMaxSignatureFileBytes + 1);
    if (!signatureText) return {Kind::unchecked, "its signature file " + signature_.localPath + " cannot be read"};
  } else {
    FileDownloader download(signature_.url, signature_.localPath, kSignatureLimits);
    if (!download.Download()) {
      return {Kind::unchecked, "its signature file could not be fetched: " + download.Failure()};
    }
    signatureText = ReadFileStart(signature_.localPath, minisign::kMaxSignatureFileBytes + 1);
    // The fetched copy is removed whether or not it could be read.
    platform::RemoveFile(signature_.localPath);
  }
  if (!signatureText) return {Kind::unchecked, "its downloaded signature file cannot be read"};
  // A text of 16385 bytes, one past kMaxSignatureFileBytes, means the file was longer still; it is
  // refused without being parsed.
  const std::optional<minisign::Signature> signature =
      signatureText->size() <= minisign::kMaxSignatureFileBytes ? minisign::ParseSignature(*signatureText)
                                                                : std::nullopt;
  if (!signature) return {Kind::refused, "its signature file is not a minisign signature"};

  const std::optional<minisign::Hash> hash = HashOfFile(path);
  if (!hash) return {Kind::unchecked, "the downloaded file cannot be read"};
  const minisign::Verdict verdict = minisign::VerifyHash(*key, *signature, *hash);
  if (verdict == minisign::Verdict::accepted) return {Kind::accepted, {}};
  std::string reason(minisign::Describe(verdict));
  // Only for another key are both ids shown, so the log tells which key signed and which one the
  // program trusts.
  if (verdict == minisign::Verdict::otherKey) {
    reason += " (key id " + minisign::KeyIdText(signature->keyId) + "; the program trusts key id " +
              minisign::KeyIdText(key->keyId) + ")";
  } else {
    reason += " (key id " + minisign::KeyIdText(signature->keyId) + ")";
  }
  return {Kind::refused, reason};
}

}  // namespace update

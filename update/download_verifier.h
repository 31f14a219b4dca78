#pragma once
// Whether a downloaded executable may replace the running one. Windows: a certificate
// table that holds one signature and nothing else, and a valid Authenticode signature
// whose signer certificate is the running executable's own. Linux: the minisign
// signature published beside it (the executable's server path + ".minisig"), prehashed,
// made with the configured update key. Both: the executable's own configuration package
// names the offered version, newer than the running one (release_version.h).
//
// The verdict tells a refusal (the bytes received are not acceptable: remembered, see
// refused_release.h) from a check that could not be made (a file that could not be
// fetched or read: tried again at the next start).
#include <string>

#include "update/update_settings.h"

namespace update {

// The words of the Windows signature verdicts (the program's log and launcher-pack's
// release check say the same).
inline constexpr const char* kRunningProgramNotSigned = "the running program is not signed";
inline constexpr const char* kNoValidCodeSignature = "no valid code signature";
inline constexpr const char* kSignedByAnotherCertificate = "signed with another certificate than the running program";

struct ReleaseVerdict {
  enum class Kind {
    accepted,
    refused,    // a verdict on the bytes received
    unchecked,  // a fetch or read failed: no verdict
  };
  Kind kind = Kind::unchecked;
  std::string reason;  // why not, in words for the product's log; empty when accepted
  bool Accepted() const { return kind == Kind::accepted; }
};

// Where the Linux check finds the executable's minisign signature: fetched from `url`
// into `localPath` (and deleted again), or, with an empty `url`, read from `localPath`
// as it is. Windows reads the signature inside the executable and needs none.
struct SignatureSource {
  std::string url;
  std::string localPath;
};

class DownloadVerifier {
 public:
  DownloadVerifier(const UpdateSettings& settings, SignatureSource signature)
      : settings_(settings), signature_(std::move(signature)) {}

  // Empty when a download could be accepted at all; else why none can (Windows: the
  // running program is not signed; Linux: no usable update key), so that there is no
  // point fetching one.
  std::string WhyNoneCanBeAccepted() const;
  // The verdict on the file at `path`, offered by the version file's line `offered`.
  ReleaseVerdict Check(const std::string& path, const std::string& offered) const;

  // Who the program trusts, in words for messages ("key id 1A2B..." or a certificate's
  // thumbprint); empty when it trusts no one.
  std::string TrustedSigner() const;

 private:
  // The signature part of Check (differs by system).
  ReleaseVerdict CheckSignature(const std::string& path) const;

  const UpdateSettings& settings_;
  SignatureSource signature_;
};

}  // namespace update

/*
 * Windows side of DownloadVerifier: a download is accepted only when its certificate table passes
 * CertificateTableProblem and the platform reports it signed by the running program's own signer.
 * An unsigned running program accepts nothing.
 */
#include "platform/code_signature.h"
#include "platform/mapped_file.h"
#include "update/certificate_table_check.h"
#include "update/download_verifier.h"

namespace update {

using Kind = ReleaseVerdict::Kind;

std::string DownloadVerifier::WhyNoneCanBeAccepted() const {
  return platform::RunningProgramIsSigned() ? std::string() : kRunningProgramNotSigned;
}

std::string DownloadVerifier::TrustedSigner() const {
  return platform::RunningProgramIsSigned() ? "the running program's signing certificate" : std::string();
}

ReleaseVerdict DownloadVerifier::CheckSignature(const std::string& path) const {
  {
    // The braces end this MappedFile's lifetime before the signer check below reads the same path
    // by name.
    platform::MappedFile file;
    if (file.Open(path) != platform::MappedFile::Status::ok) {
      return {Kind::unchecked, "the downloaded file cannot be read"};
    }
    const std::string problem = CertificateTableProblem(file.data(), file.size());
    if (!problem.empty()) return {Kind::refused, problem};
  }
  switch (platform::CheckSignerAgainstRunningProgram(path)) {
    case platform::SignerCheck::sameSigner: return {Kind::accepted, {}};
    case platform::SignerCheck::notValid: return {Kind::refused, kNoValidCodeSignature};
    case platform::SignerCheck::otherSigner:
      return {Kind::refused, kSignedByAnotherCertificate};
  }
  // Reached only for a value outside the three cases; it counts as no valid signature.
  return {Kind::refused, kNoValidCodeSignature};
}

}  // namespace update

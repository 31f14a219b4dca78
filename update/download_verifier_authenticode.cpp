#include "platform/code_signature.h"
#include "platform/mapped_file.h"
#include "update/certificate_table_check.h"
#include "update/download_verifier.h"

namespace update {

std::string DownloadVerifier::WhyNoneCanBeAccepted() const {
  return platform::RunningProgramIsSigned() ? std::string() : "the running program is not signed";
}

std::string DownloadVerifier::SignatureProblem(const std::string& path) const {
  {
    platform::MappedFile file;
    if (file.Open(path) != platform::MappedFile::Status::ok) return "the downloaded file cannot be read";
    const std::string problem = CertificateTableProblem(file.data(), file.size());
    if (!problem.empty()) return problem;
  }
  switch (platform::CheckSignerAgainstRunningProgram(path)) {
    case platform::SignerCheck::sameSigner: return {};
    case platform::SignerCheck::notValid: return "no valid code signature";
    case platform::SignerCheck::otherSigner: return "signed with another certificate than the running program";
  }
  return "no valid code signature";
}

}  // namespace update

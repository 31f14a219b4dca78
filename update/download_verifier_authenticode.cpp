#include "platform/code_signature.h"
#include "update/download_verifier.h"

namespace update {

bool DownloadVerifier::CanAcceptAny() const { return platform::RunningProgramIsSigned(); }

bool DownloadVerifier::Accepts(const std::string& path) const {
  return platform::SignedBySameSignerAsRunningProgram(path);
}

}  // namespace update

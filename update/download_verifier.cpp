#include "update/download_verifier.h"

#include "update/release_version.h"

namespace update {

std::string DownloadVerifier::Problem(const std::string& path, const std::string& offered) const {
  // The signature first: nothing of an unsigned file is read beyond what that needs.
  std::string problem = SignatureProblem(path);
  if (problem.empty()) problem = ReleaseVersionProblem(PackagedVersion(path), offered, settings_.localVersion);
  return problem;
}

}  // namespace update

#include "update/download_verifier.h"

#include "update/release_version.h"

namespace update {

ReleaseVerdict DownloadVerifier::Check(const std::string& path, const std::string& offered) const {
  // The signature first: nothing of an unsigned file is read beyond what that needs.
  ReleaseVerdict verdict = CheckSignature(path);
  if (!verdict.Accepted()) return verdict;
  const std::string problem = ReleaseVersionProblem(PackagedVersion(path), offered, settings_.localVersion);
  if (!problem.empty()) return {ReleaseVerdict::Kind::refused, problem};
  return verdict;
}

}  // namespace update

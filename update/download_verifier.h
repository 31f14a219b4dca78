#pragma once
// Whether a downloaded executable may replace the running one. Windows: a certificate
// table that holds one signature and nothing else, and a valid Authenticode signature
// whose signer certificate is the running executable's own. Linux: the minisign
// signature published beside it (the executable's server path + ".minisig"), prehashed,
// made with the configured update key. Both: the executable's own configuration package
// names the offered version, newer than the running one (release_version.h).
#include <string>

#include "update/update_settings.h"

namespace update {

class DownloadVerifier {
 public:
  DownloadVerifier(const UpdateSettings& settings, const std::string& stamp)
      : settings_(settings), stamp_(stamp) {}

  // Empty when a download could be accepted at all; else why none can (Windows: the
  // running program is not signed; Linux: no usable update key), so that there is no
  // point fetching one.
  std::string WhyNoneCanBeAccepted() const;
  // Empty when the file at `path`, offered by the version file's line `offered`, may
  // replace the running executable; else why not, in words for the product's log.
  // Anything this fetches for the check is deleted again.
  std::string Problem(const std::string& path, const std::string& offered) const;

 private:
  // The signature part of Problem (differs by system).
  std::string SignatureProblem(const std::string& path) const;

  const UpdateSettings& settings_;
  std::string stamp_;
};

}  // namespace update

#pragma once
// Whether a downloaded executable may replace the running one. Windows: a valid
// Authenticode signature whose signer certificate is the running executable's own.
// Linux: the minisign signature published beside it (the executable's server path +
// ".minisig"), made with the configured update key.
#include <string>

#include "update/update_settings.h"

namespace update {

class DownloadVerifier {
 public:
  DownloadVerifier(const UpdateSettings& settings, const std::string& stamp)
      : settings_(settings), stamp_(stamp) {}

  // False when no download could be accepted at all (Windows: the running program is not
  // signed; Linux: no usable update key), so there is no point fetching one.
  bool CanAcceptAny() const;
  // True when the file at `path` may replace the running executable. Anything this
  // fetches for the check is deleted again.
  bool Accepts(const std::string& path) const;

 private:
  const UpdateSettings& settings_;
  std::string stamp_;
};

}  // namespace update

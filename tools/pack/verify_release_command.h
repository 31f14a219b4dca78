#pragma once
// launcher-pack verify-release PRODUCT: the operator's check of a release before it is
// published. It runs the update library's own acceptance rules, as a player's client
// running PRODUCT would on its first check of the release, on the version file, the new
// executable and (Linux) its signature, each a local file or fetched with the program's
// limits from an address (by default PRODUCT's own update addresses), and prints each
// verdict with the reason a player's log would give.
#include <iosfwd>

#include "tools/pack/pack_options.h"

namespace pack {

// Answers kDone when a player's client would install the release, kTryAgain when it would
// try again at its next start (something could not be fetched or read), kRefused when it
// would refuse it or not update at all (or PRODUCT cannot be read), kUsageError for a
// source that does not fit the product. The verdicts go to `out`, errors to `err`.
int VerifyRelease(const PackOptions& options, std::ostream& out, std::ostream& err);

}  // namespace pack

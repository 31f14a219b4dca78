#pragma once
// Whether a downloaded release is the version the server offers: its own configuration
// package, read as the program reads its own, names its version. A valid signature alone
// does not tell an older release, or another program of the same publisher, from the
// offered one.
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The `version` of the configuration package appended to the executable at `path`;
// nothing when the file carries no readable package or configuration text.
std::optional<std::string> PackagedVersion(const std::string& path);

// Empty when the version file's line `offered` is a version in its one form
// (IsVersionText); else why not, in words for the product's log.
std::string OfferedVersionProblem(std::string_view offered);

// Empty when `offered` is a version in its one form, `packaged` (see PackagedVersion) is
// exactly that text, and it is newer than `running`; else why not, in words for the
// product's log.
std::string ReleaseVersionProblem(const std::optional<std::string>& packaged, std::string_view offered,
                                  std::string_view running);

}  // namespace update

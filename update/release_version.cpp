/*
 * Reads the version named in the configuration package appended to an executable, and judges an
 * offered release against it. PackagedVersion opens the package, reads its configuration text and
 * parses it the way the program reads its own. ReleaseVersionProblem then checks, in order, that
 * the offered text has the version form, that a package was read, that the texts match exactly,
 * and that the version is newer than the running one. The first failed check is the one reported.
 */
#include "update/release_version.h"

#include "configuration/config_package.h"
#include "configuration/input_limits.h"
#include "configuration/launcher_config.h"
#include "update/version_number.h"

namespace update {

std::optional<std::string> PackagedVersion(const std::string& path) {
  configuration::ConfigPackage package;
  if (package.OpenFile(path) != configuration::ConfigPackage::OpenResult::ok) return std::nullopt;
  const std::optional<configuration::ByteBuffer> text =
      package.ReadEntry("config/cg.txt", configuration::kMaxConfigTextBytes);
  if (!text) return std::nullopt;
  configuration::LauncherConfig config;
  // Both steps must succeed. The entry's bytes are handed over as characters with their exact
  // size, not as a terminated string.
  if (!config.LoadConfigData(reinterpret_cast<const char*>(text->data()), text->size()) || !config.ParseConfig()) {
    return std::nullopt;
  }
  return config.Global().version;
}

std::string OfferedVersionProblem(std::string_view offered) {
  if (IsVersionText(offered)) return {};
  return "the version file offers \"" + std::string(offered) + "\", which is not a version: write " +
         kVersionFormWords;
}

std::string ReleaseVersionProblem(const std::optional<std::string>& packaged, std::string_view offered,
                                  std::string_view running) {
  // The offered text is checked first, so a malformed version file line is reported even when the
  // download carries no package at all.
  if (std::string problem = OfferedVersionProblem(offered); !problem.empty()) return problem;
  if (!packaged) return "the file carries no readable configuration package of this program";
  // The text itself: "1.30" is not "1.030", and a release packed as "1.8-beta" is not 1.8.
  if (*packaged != offered) return "the file is version " + *packaged + ", not the offered " + std::string(offered);
  // An equal version counts as not newer. For example, packaged "1.8" against running "1.8" is
  // refused here.
  if (!IsNewer(ParseVersion(*packaged), ParseVersion(running))) {
    return "the file is version " + *packaged + ", not newer than the running " + std::string(running);
  }
  return {};
}

}  // namespace update

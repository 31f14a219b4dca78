#pragma once
// launcher-pack as a function of its arguments, so that tests run it in-process.
#include <iosfwd>
#include <string>
#include <vector>

namespace pack {

// Exit statuses.
inline constexpr int kDone = 0;
inline constexpr int kRefused = 1;  // product rejected or input unreadable
inline constexpr int kUsageError = 2;
inline constexpr int kTryAgain = 3;  // verify-release: a player's client would try again later

// Runs the command line `args` (without the program name). JSON and --help go to `out`;
// messages to `err`.
int RunLauncherPack(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pack

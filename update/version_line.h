#pragma once
// The first line of the version file the update server publishes.
#include <cstddef>
#include <string>
#include <string_view>

namespace update {

// Longest first line that counts, in bytes; anything after it is not read.
inline constexpr std::size_t kVersionLineBytes = 126;

// The first line of `bytes`: at most kVersionLineBytes bytes, ending at the first zero
// byte, carriage return or line feed.
std::string FirstVersionLine(std::string_view bytes);

}  // namespace update

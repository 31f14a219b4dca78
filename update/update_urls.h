#pragma once
// Addresses on the update server and the local names of what is fetched from it.
#include <cstdint>
#include <string>
#include <string_view>

namespace update {

// "http://" + server + ":" + port + path; a server that already begins with "http://" or
// "https://" (in any case) is not given the prefix again. For an https server, a port
// left at its default 80 means 443. Empty when the server is empty.
std::string BuildUrl(std::string_view server, std::int32_t port, std::string_view path);

// What follows the last "/" or "\" of a server path; the whole path without either.
std::string FileNameOfPath(std::string_view path);

// The tick count written as a signed 32-bit decimal number (above 2147483647 it begins
// with "-"): the stamp that keeps one run's temporary files apart from another's.
std::string StampText(std::uint32_t tickCount);

// directory + separator + stamp + FileNameOfPath(path).
std::string TemporaryName(const std::string& directory, const std::string& stamp, std::string_view path);

// The directory part of a file path, without its last separator; empty without one.
std::string DirectoryOf(const std::string& path);

}  // namespace update

#pragma once
// The files of a product's configuration directory, named as package entries.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pack {

struct ProductEntry {
  std::vector<std::uint8_t> bytes;
  std::chrono::system_clock::time_point modified;
};

struct ProductFiles {
  // "config/<path relative to the directory>" with "/" separators, in name order.
  std::map<std::string, ProductEntry> entries;

  const ProductEntry* Find(const std::string& name) const {
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : &it->second;
  }
};

// The package entry name of every file the program asks for.
inline constexpr const char* kConfigText = "config/cg.txt";
inline constexpr const char* kLauncherSkin = "config/main1.png";
inline constexpr const char* kGameSkin = "config/style.png";
inline constexpr const char* kGameLogo = "config/logo.png";
std::string LinkPictureName(std::size_t position, bool pressed);  // "config/%d_n.png" / "_d"

// All files of a product together: the 32-bit program maps its whole executable, package
// included, into an address space of 2 GB, where a few hundred megabytes in one piece is
// as much as it can count on.
inline constexpr std::uintmax_t kMaxProductBytes = 256u << 20;

// Reads every file below `directory`. False, with the reason in `error`, when the directory
// or one of its files cannot be read, when something in it is neither a regular file nor a
// directory (a FIFO, a socket, a device), when a file is larger than any entry the program
// reads (configuration::kMaxPictureEntryBytes), or when all files together pass
// kMaxProductBytes. Nothing larger than these limits is read.
bool ReadProductDirectory(const std::filesystem::path& directory, ProductFiles& files, std::string& error);

}  // namespace pack

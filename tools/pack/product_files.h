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

// Reads every regular file below `directory`. False, with the reason in `error`, when the
// directory or one of its files cannot be read.
bool ReadProductDirectory(const std::filesystem::path& directory, ProductFiles& files, std::string& error);

}  // namespace pack

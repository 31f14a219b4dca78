#pragma once
// The archives a Debian package is made of, written with libarchive in memory: gzip'd
// tar members (control and data) inside an ar archive, and gzip'd single files.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace pack {

struct ArchiveFile {
  std::string path;  // relative, "/"-separated, no leading "./" (it is added)
  unsigned mode = 0644;
  std::vector<std::uint8_t> bytes;
};

// A tar.gz of `files` owned by root, every parent directory listed before what it holds
// (0755), all stamped `modified`.
bool TarGz(const std::vector<ArchiveFile>& files, std::time_t modified, std::vector<std::uint8_t>& out,
           std::string& error);

// `bytes` gzip'd at the highest level, with no name and no time stamp in the header.
bool Gzip(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& out, std::string& error);

// An ar archive of the members in the given order (names of at most 15 characters).
bool ArArchive(const std::vector<ArchiveFile>& members, std::time_t modified, std::vector<std::uint8_t>& out,
               std::string& error);

}  // namespace pack

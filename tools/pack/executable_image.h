#pragma once
// The executable a package is appended to: a Windows PE or a Linux ELF file, read whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

// The program maps its whole file, package included; the 32-bit program cannot count on
// much more than a few hundred megabytes in one piece of its 2 GB address space.
inline constexpr std::uintmax_t kMaxExecutableBytes = 512u << 20;

class ExecutableImage {
 public:
  // Reads the file and finds where its image ends, the same way the program does. False,
  // with the reason in `error`, when it is not a regular file or cannot be read, when it is
  // neither a PE nor an ELF file, when its image does not carry the launcher program's mark
  // (any other executable would never read a package), or when the program's rule would
  // place the package inside the image: a PE file whose last section-table entry does not
  // end the image (sections out of file order, a last section without raw data) or that
  // carries a symbol table after its sections. Cutting at such a place would destroy the program.
  bool Load(const std::string& path, std::string& error);

  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::size_t ImageEnd() const { return imageEnd_; }
  // Bytes after the image: an earlier package, perhaps followed by a code signature.
  std::size_t AppendedSize() const { return bytes_.size() - imageEnd_; }

  // Drops everything after the image. A PE file's certificate-table entry that pointed
  // into the dropped bytes (a signature made after an earlier packing) is cleared: left
  // alone, it would name bytes of the new package as the file's signature.
  void CutAppended();

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t imageEnd_ = 0;
};

}  // namespace pack

#pragma once
// Test material for launcher-pack: PNG files, a product directory, executables to pack,
// and running the tool in-process.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pack_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh directory removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

Bytes ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const Bytes& bytes);
void WriteText(const fs::path& path, const std::string& text);
Bytes ToBytes(const std::string& text);

// PNG building blocks: one chunk with its length and CRC, and whole files.
Bytes PngChunk(const std::string& type, const Bytes& data);
Bytes PngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType,
                std::uint8_t interlace = 0);
Bytes Deflate(const Bytes& raw);
// Signature + IHDR + the given chunks + IEND.
Bytes PngFile(const Bytes& header, const std::vector<Bytes>& chunks);
// A width x height RGBA picture, every scanline with filter type 0.
Bytes RgbaPng(std::uint32_t width, std::uint32_t height);

// GBK bytes of "中文" (D6D0 CEC4) and the same text in UTF-8.
inline const std::string kChineseGbk = "\xD6\xD0\xCE\xC4";
inline const std::string kChineseUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";

// The configuration text of a product that packs without a warning: link 1 a page area,
// link 2 a close button, nine pictures, one game button, one menu entry; GBK titles.
std::string GoodConfigText();
// Writes that product (cg.txt and every picture it needs) into `configDir`.
void WriteGoodProduct(const fs::path& configDir);
// Replaces the first occurrence of `from` in the product's cg.txt.
void EditConfig(const fs::path& configDir, const std::string& from, const std::string& to);

// A minimal Windows executable: DOS header, PE header, one 512-byte section at file
// offset 512 that carries the launcher program's mark. PE32+ for x86_64, else PE32 for i686.
Bytes MinimalPe(bool x64);
// File offset of the certificate-table entry (data directory 4) in MinimalPe's headers.
std::size_t PeCertificateEntry(bool x64);

// A PE file's checksum as the system computes it: 16-bit words summed with their carries,
// the checksum field at `field` counted as zero, plus the file's length.
std::uint32_t PeChecksumOf(const Bytes& file, std::size_t field);

// A minimal dynamically linked ELF program (64-bit or 32-bit, of ELF machine `machine`)
// whose dynamic section names `needed` as the libraries it loads; `texts` are further
// strings in its string table that the dynamic section does not name. The string table
// also carries the launcher program's mark.
Bytes ElfProgram(const std::vector<std::string>& needed, bool is64 = true, std::uint16_t machine = 62,
                 const std::vector<std::string>& texts = {});

// `bytes` with the launcher program's mark overwritten: any other program.
Bytes WithoutProgramMark(Bytes bytes);

// Offsets of every occurrence of `pattern` in `bytes` from `from` on.
std::size_t CountOccurrences(const Bytes& bytes, const std::string& pattern, std::size_t from);

// launcher-pack run in-process.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};
RunResult RunPack(const std::vector<std::string>& args);

}  // namespace pack_test

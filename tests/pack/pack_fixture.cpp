/*
 * Gives the pack tests their inputs and runs the packing tool in-process, with no child process.
 * TempDir makes a fresh directory and deletes it with all its contents on destruction. The PNG
 * builders nest: PngChunk frames and checksums data, PngHeader and RgbaPng build on it, and
 * PngFile adds the signature and the closing IEND. MinimalPe and ElfProgram build the smallest
 * executables the tool accepts, and each carries pack::ProgramMark(), which WithoutProgramMark and
 * CountOccurrences search for. RunPack calls RunLauncherPack with string streams and returns its
 * status and both outputs.
 */
#include "tests/pack/pack_fixture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "tools/pack/file_bytes.h"
#include "tools/pack/launcher_pack.h"
#include "tools/pack/program_identity.h"

namespace pack_test {

// mkdtemp replaces the XXXXXX in place, so pattern then names the directory it created; if it
// fails, this throws.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "launcher-pack-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, and a directory that is already
  // gone is ignored.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

Bytes ReadFile(const fs::path& path) {
  Bytes bytes;
  std::string error;
  // A read failure throws with the tool's own error text, so a test stops instead of comparing
  // empty bytes.
  if (!pack::ReadFileBytes(path, std::uintmax_t{1} << 32, bytes, error)) throw std::runtime_error(error);
  return bytes;
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  // Missing parent directories are created first, so callers can write into config directories
  // that do not exist yet.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const fs::path& path, const std::string& text) { WriteFile(path, ToBytes(text)); }

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

namespace {
void PutBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}
// Writes size bytes little-endian at offset in place, so the buffer must already reach offset +
// size.
void PutLe(Bytes& out, std::size_t offset, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i)
    out[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
}  // namespace

Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  PutBe32(chunk, static_cast<std::uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers the type and the data but not the 4-byte length, hence the skip of 4 bytes and
  // a length of data.size() + 4.
  const uLong crc = crc32(0L, chunk.data() + 4, static_cast<uInt>(data.size() + 4));
  PutBe32(chunk, static_cast<std::uint32_t>(crc));
  return chunk;
}

Bytes PngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colourType,
                std::uint8_t interlace) {
  Bytes data;
  PutBe32(data, width);
  PutBe32(data, height);
  // The 13 IHDR bytes: width, height, bit depth, colour type, compression 0, filter 0, interlace.
  data.insert(data.end(), {depth, colourType, 0, 0, interlace});
  return PngChunk("IHDR", data);
}

Bytes Deflate(const Bytes& raw) {
  // The buffer is sized to compressBound, then shrunk to the length compress reports. compress
  // writes a zlib stream, the form IDAT data takes.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes packed(size);
  if (compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())) != Z_OK) {
    throw std::runtime_error("compress failed");
  }
  packed.resize(size);
  return packed;
}

Bytes PngFile(const Bytes& header, const std::vector<Bytes>& chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  file.insert(file.end(), header.begin(), header.end());
  for (const Bytes& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  // IEND is always appended, so callers pass only the chunks between the header and the end.
  const Bytes end = PngChunk("IEND", {});
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

Bytes RgbaPng(std::uint32_t width, std::uint32_t height) {
  Bytes raw;
  for (std::uint32_t y = 0; y < height; ++y) {
    // Every scanline starts with its own filter byte, so raw is height × (1 + width × 4) bytes
    // long.
    raw.push_back(0);  // filter: none
    for (std::uint32_t x = 0; x < width; ++x) {
      // Red wraps modulo 256: at x = 7, 7 × 40 = 280 is stored as 24.
      raw.insert(raw.end(), {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 40), 200, 255});
    }
  }
  // Colour type 6 at depth 8 is 8-bit RGBA, matching the four bytes written per pixel.
  return PngFile(PngHeader(width, height, 8, 6), {PngChunk("IDAT", Deflate(raw))});
}

std::string GoodConfigText() {
  std::string text =
      "[global]\r\n"
      "; " +
      kChineseGbk +
      " product used by the packing tests\r\n"
      "title=" +
      kChineseGbk +
      " Game\r\n"
      "gameheader=client://loadgame|\r\n"
      "closeMsg=" +
      kChineseGbk +
      "?\r\n"
      "linkCount=2\r\n"
      "menuCount=1\r\n"
      "picCount=9\r\n"
      "gameButtonCount=1\r\n";
  // The eight edge images are numbered 1 to 8; with gamePic9, used by the button, they make up
  // picCount 9.
  for (int i = 1; i <= 8; ++i) text += "edgeImage" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
  text +=
      "[link1]\r\nurl=http://127.0.0.1/start.html\r\nx=10\r\ny=20\r\nwidth=300\r\nheight=200\r\ntype=4\r\n"
      "[link2]\r\nurl=\r\nx=400\r\ny=5\r\ntype=3\r\n"
      "[menu1]\r\ntitle=" +
      kChineseGbk + "\r\ntype=3\r\nshortCut=11\r\n";
  // The pictures sit at x = 0, 8, … 64 and are 8 pixels wide, so they end at 72, the width of
  // style.png. Three frames of 8 rows give its height of 24.
  for (int i = 1; i <= 9; ++i) {
    text += "[gamePic" + std::to_string(i) + "]\r\nx=" + std::to_string(8 * (i - 1)) +
            "\r\ny=0\r\nwidth=8\r\nheight=8\r\ninterval=0\r\ncount=3\r\n";
  }
  text += "[gamebutton1]\r\nx=-28\r\ny=0\r\ntype=5\r\nimage=9\r\ntitle=X\r\ntips=" + kChineseGbk + "\r\n";
  return text;
}

void WriteGoodProduct(const fs::path& configDir) {
  WriteText(configDir / "cg.txt", GoodConfigText());
  WriteFile(configDir / "main1.png", RgbaPng(420, 240));
  WriteFile(configDir / "style.png", RgbaPng(72, 24));
  WriteFile(configDir / "logo.png", RgbaPng(8, 8));
  WriteFile(configDir / "2_n.png", RgbaPng(12, 10));
  WriteFile(configDir / "2_d.png", RgbaPng(12, 10));
}

// Only the first match is replaced. A missing match throws, so an edit that finds nothing cannot
// leave the good config in place unnoticed.
void EditConfig(const fs::path& configDir, const std::string& from, const std::string& to) {
  const Bytes bytes = ReadFile(configDir / "cg.txt");
  std::string text(bytes.begin(), bytes.end());
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("cg.txt has no " + from);
  text.replace(at, from.size(), to);
  WriteText(configDir / "cg.txt", text);
}

namespace {
constexpr std::size_t kPeHeader = 0x80;  // e_lfanew
std::size_t OptionalHeaderSize(bool x64) { return x64 ? 240 : 224; }
}  // namespace

// The optional header starts 24 bytes after the PE signature offset, and its data directories
// begin at 96 (32-bit) or 112 (64-bit). Entry 4 of 8 bytes is the certificate table: 0x80 + 24 +
// 96 + 32 = 280 for 32-bit.
std::size_t PeCertificateEntry(bool x64) { return kPeHeader + 24 + (x64 ? 112 : 96) + 4 * 8; }

Bytes MinimalPe(bool x64) {
  // A 1024-byte file whose single section spans 0x200 to 0x400, so the last section ends exactly
  // at the end of the file.
  Bytes file(1024, 0);
  file[0] = 'M';
  file[1] = 'Z';
  PutLe(file, 0x3C, kPeHeader, 4);
  file[kPeHeader] = 'P';
  file[kPeHeader + 1] = 'E';
  const std::size_t fileHeader = kPeHeader + 4;
  PutLe(file, fileHeader, x64 ? 0x8664 : 0x14C, 2);          // Machine
  PutLe(file, fileHeader + 2, 1, 2);                         // NumberOfSections
  PutLe(file, fileHeader + 16, OptionalHeaderSize(x64), 2);  // SizeOfOptionalHeader
  PutLe(file, fileHeader + 18, 0x0102, 2);                   // executable, 32-bit machine
  const std::size_t optional = fileHeader + 20;
  PutLe(file, optional, x64 ? 0x20B : 0x10B, 2);    // Magic
  PutLe(file, optional + (x64 ? 108 : 92), 16, 4);  // NumberOfRvaAndSizes
  const std::size_t section = optional + OptionalHeaderSize(x64);
  std::copy_n(".text", 5, file.begin() + static_cast<std::ptrdiff_t>(section));
  PutLe(file, section + 8, 0x200, 4);    // VirtualSize
  PutLe(file, section + 12, 0x1000, 4);  // VirtualAddress
  PutLe(file, section + 16, 0x200, 4);   // SizeOfRawData
  PutLe(file, section + 20, 0x200, 4);   // PointerToRawData
  file[0x200] = 0xC3;                    // ret
  const std::string mark = pack::ProgramMark();
  // The mark lies at 0x300, inside .text's raw data, so WithoutProgramMark and CountOccurrences
  // find it there.
  std::copy(mark.begin(), mark.end(), file.begin() + 0x300);
  return file;
}

// The PE checksum: 16-bit little-endian words summed with carries folded back, the four bytes at
// field counted as zero, and the file length added at the end. An odd last byte is paired with
// zero.
std::uint32_t PeChecksumOf(const Bytes& file, std::size_t field) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < file.size(); i += 2) {
    std::uint32_t word = file[i] | (i + 1 < file.size() ? file[i + 1] << 8 : 0);
    if (i >= field && i < field + 4) word = 0;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  return ((sum & 0xFFFF) + (sum >> 16)) + static_cast<std::uint32_t>(file.size());
}

Bytes WithoutProgramMark(Bytes bytes) {
  const std::string mark = pack::ProgramMark();
  const auto at = std::search(bytes.begin(), bytes.end(), mark.begin(), mark.end());
  if (at == bytes.end()) throw std::runtime_error("the executable carries no program mark");
  // The mark is overwritten with 'x' bytes of the same length, so no offset in the file moves.
  std::fill_n(at, mark.size(), std::uint8_t{'x'});
  return bytes;
}

std::size_t CountOccurrences(const Bytes& bytes, const std::string& pattern, std::size_t from) {
  std::size_t count = 0;
  for (auto it = bytes.begin() + static_cast<std::ptrdiff_t>(from);;) {
    it = std::search(it, bytes.end(), pattern.begin(), pattern.end());
    if (it == bytes.end()) return count;
    ++count;
    // The search resumes one byte after the start of each match, so overlapping matches are
    // counted too.
    ++it;
  }
}

namespace {
// Unlike the int overload above, this one grows the buffer. Calls with an unsigned size such as
// word pick it; calls with int literal sizes pick the other.
void PutLe(Bytes& bytes, std::size_t offset, std::uint64_t value, unsigned size) {
  if (bytes.size() < offset + size) bytes.resize(offset + size);
  for (unsigned i = 0; i < size; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
}  // namespace

Bytes ElfProgram(const std::vector<std::string>& needed, bool is64, std::uint16_t machine,
                 const std::vector<std::string>& texts) {
  const unsigned word = is64 ? 8 : 4;
  const std::size_t headerSize = is64 ? 64 : 52;
  const std::size_t programHeaderSize = is64 ? 56 : 32;
  const std::size_t sectionHeaderSize = is64 ? 64 : 40;
  // The header, two program headers (the whole file loaded at address 0, and the dynamic
  // section), the names, the dynamic section, one empty section header.
  const std::size_t strings = headerSize + 2 * programHeaderSize;
  // The table starts with a NUL, so offset 0 is the empty name; each needed name's offset is
  // recorded for its DT_NEEDED entry.
  std::string names(1, '\0');
  std::vector<std::size_t> nameOffsets;
  for (const std::string& name : needed) {
    nameOffsets.push_back(names.size());
    names += name + '\0';
  }
  for (const std::string& text : texts) names += text + '\0';
  names += pack::ProgramMark() + '\0';
  // The dynamic section is aligned up to 8 bytes after the strings.
  const std::size_t dynamic = (strings + names.size() + 7) / 8 * 8;
  // One two-word entry per needed name, one for DT_STRTAB and an all-zero terminator. For one name
  // in 64-bit that is 3 × 16 = 48 bytes.
  const std::size_t dynamicSize = (needed.size() + 2) * 2 * word;
  const std::size_t sections = dynamic + dynamicSize;
  const std::size_t total = sections + sectionHeaderSize;

  Bytes elf(total, 0);
  // Class 2 or 1 for 64 or 32 bits, data 1 for little-endian, version 1.
  const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', static_cast<std::uint8_t>(is64 ? 2 : 1), 1, 1};
  std::copy(std::begin(ident), std::end(ident), elf.begin());
  PutLe(elf, 16, 3, 2);  // a position-independent program
  PutLe(elf, 18, machine, 2);
  PutLe(elf, 20, 1, 4);
  PutLe(elf, is64 ? 0x20 : 0x1C, headerSize, word);     // program headers
  PutLe(elf, is64 ? 0x28 : 0x20, sections, word);       // section headers
  PutLe(elf, is64 ? 0x34 : 0x28, headerSize, 2);
  PutLe(elf, is64 ? 0x36 : 0x2A, programHeaderSize, 2);
  PutLe(elf, is64 ? 0x38 : 0x2C, 2, 2);
  PutLe(elf, is64 ? 0x3A : 0x2E, sectionHeaderSize, 2);
  PutLe(elf, is64 ? 0x3C : 0x30, 1, 2);
  const struct {
    std::uint32_t type;
    std::size_t offset;
    std::size_t size;
  } segments[] = {{1, 0, total}, {2, dynamic, dynamicSize}};
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t at = headerSize + i * programHeaderSize;
    PutLe(elf, at, segments[i].type, 4);
    if (is64) {
      PutLe(elf, at + 8, segments[i].offset, 8);
      PutLe(elf, at + 16, segments[i].offset, 8);
      PutLe(elf, at + 32, segments[i].size, 8);
      PutLe(elf, at + 40, segments[i].size, 8);
    } else {
      PutLe(elf, at + 4, segments[i].offset, 4);
      PutLe(elf, at + 8, segments[i].offset, 4);
      PutLe(elf, at + 16, segments[i].size, 4);
      PutLe(elf, at + 20, segments[i].size, 4);
    }
  }
  std::copy(names.begin(), names.end(), elf.begin() + static_cast<std::ptrdiff_t>(strings));
  std::size_t at = dynamic;
  for (const std::size_t offset : nameOffsets) {
    PutLe(elf, at, 1, word);  // DT_NEEDED
    PutLe(elf, at + word, offset, word);
    at += 2 * word;
  }
  PutLe(elf, at, 5, word);  // DT_STRTAB
  // The string table's address is its file offset, valid because of that zero load address.
  PutLe(elf, at + word, strings, word);
  return elf;
}

RunResult RunPack(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  RunResult result;
  // The tool runs in this process, with its two outputs captured in string streams in place of the
  // real ones.
  result.status = pack::RunLauncherPack(args, out, err);
  result.out = out.str();
  result.err = err.str();
  return result;
}

}  // namespace pack_test

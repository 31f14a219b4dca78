/*
 * Constants and packed records that lay out a minidump file byte for byte, so a writer can fill
 * the structs and write them out directly. A file opens with Header, whose streamDirectoryRva
 * points to numberOfStreams Directory entries; each entry names a stream type and gives a Location
 * for it. Streams such as the thread list hold records whose stack and context are further
 * Locations into the same file. The static_asserts fix each record's size so the packing cannot
 * drift.
 */
#pragma once
// The minidump file format as Windows writes it (and debuggers read it, lldb on Linux
// dumps too), with the stream types Linux writers add. Little-endian, packed as in the
// Windows headers (4-byte packing; the contexts are written at 16-byte offsets).
#include <cstdint>

namespace platform::minidump {

constexpr std::uint32_t kSignature = 0x504d444d;  // "MDMP"
constexpr std::uint32_t kVersion = 0xa793;

namespace stream {
// Values for Directory::streamType; each stream appears at most once in a directory.
constexpr std::uint32_t threadList = 3;
constexpr std::uint32_t moduleList = 4;
constexpr std::uint32_t memoryList = 5;
constexpr std::uint32_t exception = 6;
constexpr std::uint32_t systemInfo = 7;
constexpr std::uint32_t miscInfo = 15;
constexpr std::uint32_t memoryInfoList = 16;
constexpr std::uint32_t linuxProcStatus = 0x47670004;
constexpr std::uint32_t linuxCmdLine = 0x47670006;
constexpr std::uint32_t linuxMaps = 0x47670009;
// The program's own stream, empty: the same one the Windows build writes.
constexpr std::uint32_t launcherUser = 0x10001;
}  // namespace stream

namespace arch {
// Values for SystemInfo::processorArchitecture; unknown covers any build architecture not listed.
constexpr std::uint16_t x86 = 0;
constexpr std::uint16_t arm = 5;
constexpr std::uint16_t amd64 = 9;
constexpr std::uint16_t arm64 = 12;
constexpr std::uint16_t unknown = 0xffff;
}  // namespace arch
constexpr std::uint32_t kPlatformLinux = 0x8201;
// Bits in MiscInfo::flags1 that say which fields hold data; kMiscProcessTimes is set only when the
// create, user and kernel times were all filled.
constexpr std::uint32_t kMiscProcessId = 1;
constexpr std::uint32_t kMiscProcessTimes = 2;

// Memory-info values: what a region is and how it may be accessed.
namespace memory {
// commit is a MemoryInfo state, image/mapped/privateMemory a type, and the rest protections,
// exactly one of which is chosen per region.
constexpr std::uint32_t commit = 0x1000;
constexpr std::uint32_t image = 0x1000000;
constexpr std::uint32_t mapped = 0x40000;
constexpr std::uint32_t privateMemory = 0x20000;
constexpr std::uint32_t noAccess = 0x01;
constexpr std::uint32_t readOnly = 0x02;
constexpr std::uint32_t readWrite = 0x04;
constexpr std::uint32_t execute = 0x10;
constexpr std::uint32_t executeRead = 0x20;
constexpr std::uint32_t executeReadWrite = 0x40;
}  // namespace memory
// A module's cvRecord holds this value followed by the id bytes, so its dataSize is 4 plus the
// id's length.
constexpr std::uint32_t kCvSignatureElfBuildId = 0x4270454c;  // "LEpB": a GNU build id follows

#pragma pack(push, 4)

struct Location {
  std::uint32_t dataSize;
  // A byte offset from the start of the file; being 32-bit, nothing placed past 4 GiB can be
  // referenced.
  std::uint32_t rva;
};

struct Header {
  std::uint32_t signature;
  std::uint32_t version;
  std::uint32_t numberOfStreams;
  std::uint32_t streamDirectoryRva;
  std::uint32_t checkSum;
  std::uint32_t timeDateStamp;
  // Six 32-bit fields put this at offset 24, which is already 8-aligned, so the header stays 32
  // bytes.
  std::uint64_t flags;
};
static_assert(sizeof(Header) == 32);

struct Directory {
  std::uint32_t streamType;
  Location location;
};
static_assert(sizeof(Directory) == 12);

struct MemoryDescriptor {
  std::uint64_t startOfMemoryRange;
  Location memory;
};
static_assert(sizeof(MemoryDescriptor) == 16);

struct Thread {
  std::uint32_t threadId;
  std::uint32_t suspendCount;
  std::uint32_t priorityClass;
  std::uint32_t priority;
  std::uint64_t teb;
  MemoryDescriptor stack;
  Location threadContext;
};
// 16 bytes of ids and priorities, 8 of teb, 16 of stack and 8 of context make 48.
static_assert(sizeof(Thread) == 48);

// 13 words, 52 bytes.
struct FixedFileInfo {
  std::uint32_t values[13];
};

struct Module {
  std::uint64_t baseOfImage;
  std::uint32_t sizeOfImage;
  std::uint32_t checkSum;
  std::uint32_t timeDateStamp;
  std::uint32_t moduleNameRva;
  FixedFileInfo versionInfo;
  Location cvRecord;
  Location miscRecord;
  std::uint64_t reserved0;
  std::uint64_t reserved1;
};
// Under 4-byte packing reserved0 sits at offset 92: 24 + 52 + 8 + 8, then 16 more makes 108, where
// natural alignment would pad to 112.
static_assert(sizeof(Module) == 108);

struct Exception {
  std::uint32_t exceptionCode;
  std::uint32_t exceptionFlags;
  std::uint64_t exceptionRecord;
  std::uint64_t exceptionAddress;
  std::uint32_t numberParameters;
  std::uint32_t unusedAlignment;
  std::uint64_t exceptionInformation[15];
};

struct ExceptionStream {
  std::uint32_t threadId;
  std::uint32_t alignment;
  Exception exceptionRecord;
  Location threadContext;
};
// threadId and alignment take 8 bytes, the 152-byte record brings this to 160, and the context
// Location makes 168.
static_assert(sizeof(ExceptionStream) == 168);

struct SystemInfo {
  std::uint16_t processorArchitecture;
  std::uint16_t processorLevel;
  std::uint16_t processorRevision;
  std::uint8_t numberOfProcessors;
  std::uint8_t productType;
  std::uint32_t majorVersion;
  std::uint32_t minorVersion;
  std::uint32_t buildNumber;
  std::uint32_t platformId;
  std::uint32_t csdVersionRva;
  std::uint16_t suiteMask;
  std::uint16_t reserved2;
  std::uint32_t cpu[6];  // x86: vendor id (3), version, features, AMD extended features
};
// Eight bytes of 16- and 8-bit fields, 20 of version and platform, 4 of suite mask and reserved,
// and 24 of cpu make 56.
static_assert(sizeof(SystemInfo) == 56);

struct MiscInfo {
  std::uint32_t sizeOfInfo;
  std::uint32_t flags1;
  std::uint32_t processId;
  std::uint32_t processCreateTime;
  std::uint32_t processUserTime;
  std::uint32_t processKernelTime;
};
static_assert(sizeof(MiscInfo) == 24);

// Precedes numberOfEntries records of sizeOfEntry bytes each, so a reader can step over entries
// whatever their size.
struct MemoryInfoListHeader {
  std::uint32_t sizeOfHeader;
  std::uint32_t sizeOfEntry;
  std::uint64_t numberOfEntries;
};
static_assert(sizeof(MemoryInfoListHeader) == 16);

struct MemoryInfo {
  std::uint64_t baseAddress;
  std::uint64_t allocationBase;
  std::uint32_t allocationProtect;
  std::uint32_t alignment1;
  std::uint64_t regionSize;
  std::uint32_t state;
  std::uint32_t protect;
  std::uint32_t type;
  std::uint32_t alignment2;
};
static_assert(sizeof(MemoryInfo) == 48);

// The x86-64 register context (Windows' CONTEXT for AMD64).
namespace amd64 {
// Each group flag ORs a bit onto the architecture mark, so kControl | kInteger gives 0x00100003
// and says which register groups are valid.
constexpr std::uint32_t kContextAmd64 = 0x00100000;
constexpr std::uint32_t kControl = kContextAmd64 | 0x1;
constexpr std::uint32_t kInteger = kContextAmd64 | 0x2;
constexpr std::uint32_t kSegments = kContextAmd64 | 0x4;
constexpr std::uint32_t kFloatingPoint = kContextAmd64 | 0x8;

struct Context {
  std::uint64_t homes[6];
  std::uint32_t contextFlags;
  std::uint32_t mxCsr;
  std::uint16_t segCs, segDs, segEs, segFs, segGs, segSs;
  std::uint32_t eFlags;
  std::uint64_t dr0, dr1, dr2, dr3, dr6, dr7;
  std::uint64_t rax, rcx, rdx, rbx, rsp, rbp, rsi, rdi;
  std::uint64_t r8, r9, r10, r11, r12, r13, r14, r15;
  std::uint64_t rip;
  std::uint8_t floatSave[512];  // the FXSAVE area
  std::uint8_t vectorRegisters[26 * 16];
  std::uint64_t vectorControl;
  std::uint64_t debugControl, lastBranchToRip, lastBranchFromRip, lastExceptionToRip, lastExceptionFromRip;
};
// floatSave starts at offset 256, so a context written at a 16-byte offset keeps the FXSAVE area
// 16-aligned.
static_assert(sizeof(Context) == 1232);
}  // namespace amd64

#pragma pack(pop)

}  // namespace platform::minidump

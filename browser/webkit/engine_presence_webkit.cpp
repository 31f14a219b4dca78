#include "browser/engine_presence.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "browser/webkit/engine_library.h"

namespace browser {
namespace {

constexpr char kEngineFile[] = "libwebkit2gtk-4.1.so.0";
constexpr char kEnginePackage[] = "libwebkit2gtk-4.1-0";

// The directories the dynamic loader searches for the program's libraries, in its order.
std::vector<std::string> LoaderSearchPath() {
  std::vector<std::string> directories;
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (self == nullptr) return directories;
  Dl_serinfo size{};
  if (dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    std::vector<unsigned char> buffer(size.dls_size);
    auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
    std::memcpy(info, &size, sizeof(Dl_serinfo));
    if (dlinfo(self, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) directories.emplace_back(info->dls_serpath[i].dls_name);
    }
  }
  dlclose(self);
  return directories;
}

// Whether `path` is a readable ELF file.
bool IsElfFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  unsigned char magic[4] = {};
  const bool elf = read(fd, magic, sizeof magic) == static_cast<ssize_t>(sizeof magic) &&
                   std::memcmp(magic, "\177ELF", sizeof magic) == 0;
  close(fd);
  return elf;
}

}  // namespace

std::string MissingEngineMessage() {
  // Loading the engine takes long (it is loaded when the first page is made, after the
  // skin is on the screen). Finding its library where the loader looks is enough where it
  // is installed as usual; only when it is not found there is the load itself tried.
  for (const std::string& directory : LoaderSearchPath()) {
    if (IsElfFile(directory + "/" + kEngineFile)) return {};
  }
  if (webkit::EngineLoaded()) return {};
  return std::string("找不到网页引擎 WebKitGTK（") + kEngineFile + "），无法显示游戏页面。\n请安装软件包 " +
         kEnginePackage + " 后重新启动。";
}

}  // namespace browser

// Desktop shortcuts as shell links, through the shell's link object with wide paths, so
// that names in any script work whatever the system's code page.
#include <windows.h>
// After windows.h, whose types they use.
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "platform/shortcut.h"
#include "platform/win32/wide.h"

namespace platform {

// The extension that ListShortcutFiles also matches in its search pattern.
const char kShortcutExtension[] = ".lnk";

namespace {

// Long enough for the longest path the shell link keeps.
constexpr int kLinkPathCapacity = 1024;

// Releases the interface and nulls the pointer, so a second call on the same variable does
// nothing.
template <class Interface>
void Release(Interface*& object) {
  if (object != nullptr) object->Release();
  object = nullptr;
}

}  // namespace

std::string DesktopDirectory() {
  wchar_t path[MAX_PATH] = {};
  // Empty when the shell cannot report the desktop folder.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOPDIRECTORY, FALSE)) return {};
  return win32::Narrow(path);
}

// Rejects empty names, "." and "..", control characters below 0x20 and the characters Windows
// forbids in file names: "a:b" or "x/y" give false.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    for (const char* refused = "\\/:*?\"<>|"; *refused != '\0'; ++refused) {
      if (c == *refused) return false;
    }
  }
  return true;
}

// SUCCEEDED also counts S_FALSE (already initialised), which needs a balancing CoUninitialize too;
// ok_ records whether one is owed.
ShortcutSession::ShortcutSession() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
ShortcutSession::~ShortcutSession() {
  if (ok_) CoUninitialize();
}

// The search runs on `directory` plus a backslash and "*.lnk"; visit returns false to stop early,
// and the result is false only when the listing cannot start, including when no link matches.
bool ListShortcutFiles(const std::string& directory, const std::function<bool(const std::string& name)>& visit) {
  WIN32_FIND_DATAW found{};
  const HANDLE listing = FindFirstFileW(win32::Widen(directory + "\\*.lnk").c_str(), &found);
  if (listing == INVALID_HANDLE_VALUE) return false;
  do {
    if (!visit(win32::Narrow(found.cFileName))) break;
  } while (FindNextFileW(listing, &found));
  FindClose(listing);
  return true;
}

// CoCreateInstance needs COM set up on this thread, for example by a live ShortcutSession;
// `target` is left unchanged on any failure.
bool ResolveShortcut(const std::string& linkPath, std::string& target) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  IPersistFile* file = nullptr;
  bool resolved = false;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
      SUCCEEDED(file->Load(win32::Widen(linkPath).c_str(), STGM_READ))) {
    wchar_t path[kLinkPathCapacity] = {};
    // S_FALSE (a link without a path) leaves nothing to compare.
    resolved = link->GetPath(path, kLinkPathCapacity, nullptr, 0) == S_OK;
    if (resolved) target = win32::Narrow(path);
  }
  Release(file);
  Release(link);
  return resolved;
}

// Unlike ResolveShortcut, this sets up and tears down COM itself; failures are not reported, and a
// failed SetPath still lets the link be saved.
void CreateShortcut(const std::string& target, const std::string& linkPath, const std::string* iconPath) {
  if (FAILED(CoInitialize(nullptr))) return;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(win32::Widen(target).c_str());
    if (iconPath != nullptr) link->SetIconLocation(win32::Widen(*iconPath).c_str(), 0);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      file->Save(win32::Widen(linkPath).c_str(), FALSE);
    }
    Release(file);
    Release(link);
  }
  CoUninitialize();
}

}  // namespace platform

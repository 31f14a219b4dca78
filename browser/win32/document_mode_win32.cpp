/*
 * Points the hosted browser control at the newest document mode the installed engine offers. It
 * reads the engine's major version from the machine-wide registry, turns it into an emulation
 * value, and writes that value and a GPU-rendering flag under the per-user feature-control keys,
 * as DWORD values named after the executable's file name.
 */
#include "browser/win32/document_mode_win32.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace browser::win32 {
namespace {

constexpr wchar_t kFeatureControl[] = L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\";

// The engine's major version: "svcVersion" (10 and later: "11.0.9600.x"), else "Version"
// (up to 9: "9.0.8112.x"); 0 when neither can be read.
int InstalledEngineMajor() {
  for (const wchar_t* name : {L"svcVersion", L"Version"}) {
    wchar_t text[64] = {};
    // The size is in bytes and leaves room for one terminating wide character, so the 64-character
    // buffer holds at most 63 characters plus a null.
    DWORD size = sizeof text - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", name, RRF_RT_REG_SZ, nullptr,
                     text, &size) == ERROR_SUCCESS) {
      // wcstol stops at the first '.', giving the leading number; a result of 0 or less falls
      // through to the next value name.
      const int major = static_cast<int>(std::wcstol(text, nullptr, 10));
      if (major > 0) return major;
    }
  }
  return 0;
}

void SetFeature(const wchar_t* feature, const std::wstring& program, DWORD value) {
  HKEY key = nullptr;
  const std::wstring path = std::wstring(kFeatureControl) + feature;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  RegSetValueExW(key, program.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

}  // namespace

// Example: major 11 gives 11000, while 7 or 0 (unreadable) gives 0, so no emulation value is
// written.
unsigned long EmulationValueFor(int major) { return major >= 8 ? static_cast<unsigned long>(major) * 1000 : 0; }

void UseNewestDocumentMode() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return;
  const wchar_t* slash = std::wcsrchr(path, L'\\');
  // Only the part after the last backslash, such as "app.exe", names the registry value.
  const std::wstring program = slash != nullptr ? slash + 1 : path;
  if (const unsigned long emulation = EmulationValueFor(InstalledEngineMajor()); emulation != 0) {
    SetFeature(L"FEATURE_BROWSER_EMULATION", program, emulation);
  }
  SetFeature(L"FEATURE_GPU_RENDERING", program, 1);
}

}  // namespace browser::win32

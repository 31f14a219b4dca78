/*
 * Turns the libraries a program loads into its package's Depends and Recommends values. kShippers
 * maps each known SONAME to the package that ships it, or to "new | old" alternatives.
 * LibrariesOpenedAtRunTime finds names from a short list that the program holds only as text. A
 * SONAME missing from the table stops packing.
 */
#include "tools/pack/deb_relations.h"

#include <algorithm>

namespace pack {
namespace {

struct Shipper {
  const char* soname;
  // Alternatives: the name since Debian's 64-bit time transition first, then the name
  // before it, so that one package installs on both.
  const char* package;
};

// Matched by exact SONAME. Several SONAMEs may share one package, which DebRelationsFor lists only
// once.
constexpr Shipper kShippers[] = {
    {"libc.so.6", "libc6"},
    {"libm.so.6", "libc6"},
    {"libpthread.so.0", "libc6"},
    {"libdl.so.2", "libc6"},
    {"librt.so.1", "libc6"},
    {"ld-linux-x86-64.so.2", "libc6"},
    {"ld-linux-aarch64.so.1", "libc6"},
    {"libstdc++.so.6", "libstdc++6"},
    {"libgcc_s.so.1", "libgcc-s1"},
    {"libgtk-3.so.0", "libgtk-3-0t64 | libgtk-3-0"},
    {"libgdk-3.so.0", "libgtk-3-0t64 | libgtk-3-0"},
    {"libwebkit2gtk-4.1.so.0", "libwebkit2gtk-4.1-0"},
    {"libjavascriptcoregtk-4.1.so.0", "libjavascriptcoregtk-4.1-0"},
    {"libsoup-3.0.so.0", "libsoup-3.0-0"},
    {"libcurl.so.4", "libcurl4t64 | libcurl4"},
    {"libglib-2.0.so.0", "libglib2.0-0t64 | libglib2.0-0"},
    {"libgobject-2.0.so.0", "libglib2.0-0t64 | libglib2.0-0"},
    {"libgio-2.0.so.0", "libglib2.0-0t64 | libglib2.0-0"},
    {"libgmodule-2.0.so.0", "libglib2.0-0t64 | libglib2.0-0"},
    {"libcairo.so.2", "libcairo2"},
    {"libcairo-gobject.so.2", "libcairo-gobject2"},
    {"libgdk_pixbuf-2.0.so.0", "libgdk-pixbuf-2.0-0"},
    {"libpango-1.0.so.0", "libpango-1.0-0"},
    {"libpangocairo-1.0.so.0", "libpangocairo-1.0-0"},
    {"libharfbuzz.so.0", "libharfbuzz0b"},
    {"libatk-1.0.so.0", "libatk1.0-0t64 | libatk1.0-0"},
    {"libX11.so.6", "libx11-6"},
    {"libXext.so.6", "libxext6"},
    {"libpsl.so.5", "libpsl5t64 | libpsl5"},
    {"libz.so.1", "zlib1g"},
    {"libpng16.so.16", "libpng16-16t64 | libpng16-16"},
};

// A name found here gets a package only through kShippers; DebRelationsFor refuses any name the
// table lacks.
constexpr const char* kOpenedAtRunTime[] = {"libwebkit2gtk-4.1.so.0"};

constexpr const char* kCjkFont = "fonts-wqy-microhei | fonts-wqy-zenhei | fonts-noto-cjk";
constexpr const char* kStatusNotifier = "libayatana-appindicator3-1";

}  // namespace

std::vector<std::string> LibrariesOpenedAtRunTime(std::span<const std::uint8_t> file) {
  std::vector<std::string> found;
  for (const char* library : kOpenedAtRunTime) {
    // The name as a whole string: preceded and followed by a NUL.
    const std::string text = std::string(1, '\0') + library + '\0';
    if (std::search(file.begin(), file.end(), text.begin(), text.end()) != file.end()) found.push_back(library);
  }
  return found;
}

bool DebRelationsFor(const std::vector<std::string>& libraries, DebRelations& relations, std::string& error) {
  std::vector<std::string> packages;
  for (const std::string& library : libraries) {
    const auto shipper = std::find_if(std::begin(kShippers), std::end(kShippers),
                                      [&](const Shipper& s) { return library == s.soname; });
    if (shipper == std::end(kShippers)) {
      error = "the program loads " + library +
              ", which no package known to launcher-pack ships (link it in, or build without it)";
      return false;
    }
    // Keeps first-seen order and drops repeats: libc.so.6, libm.so.6 and libstdc++.so.6 give
    // "libc6, libstdc++6".
    if (std::find(packages.begin(), packages.end(), shipper->package) == packages.end()) {
      packages.push_back(shipper->package);
    }
  }
  // The font is added whatever the libraries are, always last. `relations` is written only after
  // every library has been mapped, so a failure leaves it untouched.
  packages.push_back(kCjkFont);
  relations.depends.clear();
  for (const std::string& package : packages) {
    if (!relations.depends.empty()) relations.depends += ", ";
    relations.depends += package;
  }
  relations.recommends = kStatusNotifier;
  return true;
}

}  // namespace pack

#pragma once
// What the update worker works with, copied from the configuration before it starts and
// never changed afterwards.
#include <cstdint>
#include <string>

namespace update {

struct UpdateSettings {
  std::string versionPath;   // server path of the version file (versionUrl)
  std::string exePath;       // server path of the new executable (exeUrl)
  std::string server;        // host name, or an address beginning with "http://" or "https://"
  std::string localVersion;  // the running version (version)
  std::int32_t port = 80;
  // Where the downloads go and the swap happens: the executable's own directory.
  std::string workDir;
  // The base64 minisign public key that signs updates (updateKey; Linux).
  std::string updateKey;
};

}  // namespace update
